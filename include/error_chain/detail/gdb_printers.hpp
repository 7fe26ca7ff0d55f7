// Pretty printers for gdb, carried by every program that uses the layer.
//
// On ELF platforms this puts a small Python script into the program's
// `.debug_gdb_scripts` section, which gdb runs as it loads the program when
// its auto-load safe-path allows (`add-auto-load-safe-path`). `print` then
// shows an `AnyError` as its chain's depth and message, with the errors along
// the chain as its elements (a wrap as its own text, a value as itself), and
// a `Result` as its value or its error. The linker keeps one copy of the
// script however many files include it. Define ERROR_CHAIN_NO_GDB_PRINTERS to
// leave it out.
//
// The script is the text of the `.ascii` lines below, one line of Python
// each; it holds no double quote and no backslash, which the assembler would
// read as its own.
#pragma once

#if defined(__ELF__) && !defined(ERROR_CHAIN_NO_GDB_PRINTERS)
// NOLINTNEXTLINE(hicpp-no-assembler)
asm(R"(
.pushsection ".debug_gdb_scripts", "MS", @progbits, 1
.byte 4
.ascii "error_chain/detail/gdb_printers.hpp\n"
.ascii "import gdb\n"
.ascii "\n"
.ascii "def error_chain_text(view):\n"
.ascii "    names = [field.name for field in view.type.strip_typedefs().fields()]\n"
.ascii "    for data, size in (('_M_str', '_M_len'), ('__data_', '__size_'), ('__data', '__size')):\n"
.ascii "        if data in names and size in names:\n"
.ascii "            length = int(view[size])\n"
.ascii "            if length == 0:\n"
.ascii "                return ''\n"
.ascii "            return view[data].string(encoding='utf-8', errors='replace', length=length)\n"
.ascii "    return '?'\n"
.ascii "\n"
.ascii "def error_chain_nodes(node):\n"
.ascii "    while int(node) != 0:\n"
.ascii "        yield node\n"
.ascii "        node = node['cause_']\n"
.ascii "\n"
.ascii "def error_chain_message(node):\n"
.ascii "    front = []\n"
.ascii "    back = []\n"
.ascii "    for each in error_chain_nodes(node):\n"
.ascii "        front.append(error_chain_text(each['before_cause_']))\n"
.ascii "        back.append(error_chain_text(each['after_cause_']))\n"
.ascii "        if bool(each['message_is_whole_']):\n"
.ascii "            break\n"
.ascii "    back.reverse()\n"
.ascii "    return ''.join(front) + ''.join(back)\n"
.ascii "\n"
.ascii "def error_chain_entry(node):\n"
.ascii "    if bool(node['holds_value_']):\n"
.ascii "        try:\n"
.ascii "            return node.dereference().cast(node.dynamic_type.target())['value_']\n"
.ascii "        except gdb.error:\n"
.ascii "            pass\n"
.ascii "    own = error_chain_text(node['before_cause_'])\n"
.ascii "    if not bool(node['message_is_whole_']):\n"
.ascii "        own += '%w'\n"
.ascii "    return gdb.Value(own + error_chain_text(node['after_cause_']))\n"
.ascii "\n"
.ascii "class ErrorChainAnyErrorPrinter:\n"
.ascii "    def __init__(self, value):\n"
.ascii "        self.node = value['node_']\n"
.ascii "\n"
.ascii "    def to_string(self):\n"
.ascii "        if int(self.node) == 0:\n"
.ascii "            return 'no error'\n"
.ascii "        depth = sum(1 for _ in error_chain_nodes(self.node))\n"
.ascii "        quote = chr(34)\n"
.ascii "        message = error_chain_message(self.node)\n"
.ascii "        message = message.replace(chr(92), chr(92) * 2).replace(quote, chr(92) + quote)\n"
.ascii "        return 'depth %d, ' % depth + quote + message + quote\n"
.ascii "\n"
.ascii "    def children(self):\n"
.ascii "        for index, node in enumerate(error_chain_nodes(self.node)):\n"
.ascii "            yield '[%d]' % index, error_chain_entry(node)\n"
.ascii "\n"
.ascii "    def display_hint(self):\n"
.ascii "        return 'array'\n"
.ascii "\n"
.ascii "class ErrorChainResultPrinter:\n"
.ascii "    def __init__(self, value):\n"
.ascii "        self.value = value\n"
.ascii "        self.error = value['error_']\n"
.ascii "        argument = value.type.strip_typedefs().template_argument(0)\n"
.ascii "        self.holds_void = argument.code == gdb.TYPE_CODE_VOID\n"
.ascii "\n"
.ascii "    def holds_value(self):\n"
.ascii "        if self.holds_void:\n"
.ascii "            return int(self.error['node_']) == 0\n"
.ascii "        return bool(self.value['has_value_'])\n"
.ascii "\n"
.ascii "    def to_string(self):\n"
.ascii "        return 'value' if self.holds_value() else 'error'\n"
.ascii "\n"
.ascii "    def children(self):\n"
.ascii "        if not self.holds_value():\n"
.ascii "            yield 'error', self.error\n"
.ascii "        elif not self.holds_void:\n"
.ascii "            yield 'value', self.value['value_']\n"
.ascii "\n"
.ascii "error_chain_result_names = ('error_chain::v2::Result', 'error_chain::v2_checked::Result')\n"
.ascii "\n"
.ascii "def error_chain_lookup(value):\n"
.ascii "    name = value.type.strip_typedefs().unqualified().tag\n"
.ascii "    if name == 'error_chain::AnyError':\n"
.ascii "        return ErrorChainAnyErrorPrinter(value)\n"
.ascii "    if name is not None and name.split('<', 1)[0] in error_chain_result_names:\n"
.ascii "        return ErrorChainResultPrinter(value)\n"
.ascii "    return None\n"
.ascii "\n"
.ascii "if not any(getattr(each, '__name__', '') == 'error_chain_lookup' for each in gdb.pretty_printers):\n"
.ascii "    gdb.pretty_printers.append(error_chain_lookup)\n"
.byte 0
.popsection
)");
#endif
