// SPDX-License-Identifier: BSL-1.0
// The load benchmark's workload with llvm's Expected, as its users write it:
// context added by turning the error below into text (toString) and making a
// new StringError around it. Built without RTTI, as llvm is.

#include <benchmark/benchmark.h>
#include <llvm/Support/Error.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "load_workload.hpp"

namespace {

[[gnu::noinline]] llvm::Expected<int> parse_number(std::string_view text) {
  int number = 0;
  if (!load_workload::digits_to_number(text, number)) {
    return llvm::createStringError(llvm::inconvertibleErrorCode(), "bad number '%.*s'",
                                   static_cast<int>(text.size()), text.data());
  }
  return number;
}

[[gnu::noinline]] llvm::Expected<int> parse_line(std::string_view line, int at) {
  llvm::Expected<int> number = parse_number(line);
  if (!number) {
    return llvm::createStringError(llvm::inconvertibleErrorCode(), "line %d: %s", at,
                                   llvm::toString(number.takeError()).c_str());
  }
  return *number * 2;
}

[[gnu::noinline]] llvm::Expected<std::int64_t> load(const std::vector<std::string>& all) {
  std::int64_t sum = 0;
  int at = 0;
  for (const std::string& line : all) {
    llvm::Expected<int> value = parse_line(line, ++at);
    if (!value) {
      return llvm::createStringError(llvm::inconvertibleErrorCode(), "loading %.*s: %s",
                                     static_cast<int>(load_workload::file_name.size()),
                                     load_workload::file_name.data(),
                                     llvm::toString(value.takeError()).c_str());
    }
    sum += *value;
  }
  return sum;
}

bool run(const std::vector<std::string>& all) {
  llvm::Expected<std::int64_t> loaded = load(all);
  if (!loaded) {
    // The type is gone: only the text tells a bad number.
    const std::string message = llvm::toString(loaded.takeError());
    benchmark::DoNotOptimize(message.find("bad number") != std::string::npos);
    return false;
  }
  benchmark::DoNotOptimize(*loaded);
  return true;
}

// Registered at start-up, as Google Benchmark's own macros do.
const bool registered = [] {  // NOLINT(cert-err58-cpp)
  load_workload::register_approach("llvm_expected", run, sizeof(llvm::Expected<int>));
  return true;
}();

}  // namespace
