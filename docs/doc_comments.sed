# SPDX-License-Identifier: BSL-1.0
# Doxygen's input filter for the layer's headers. They are written with plain
# `//` comments, which Doxygen would not read: this turns the comments of a
# header's public part (everything before its `// -----` line, which starts
# the details) into documentation, the opening comment (after the license
# line) into the file's own.
# Lines that speak to clang-tidy stay plain comments.
1{
  /SPDX-License-Identifier/{
    N
    s#^[^\n]*\n// \(.*\)$#/// \\file\n/// \1#
  }
}
0,/^\/\/ -\{20,\}$/{
  /NOLINT/b
  /^\/\/ -\{20,\}$/b
  s#^\([[:space:]]*\)//\( \|$\)#\1///\2#
}
