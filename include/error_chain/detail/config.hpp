// The build switches that change what the layer's types are.
//
// `ERROR_CHAIN_CHECKED` gives every `Result` a mark of whether it was asked
// about, and so another layout. Translation units built with and without it
// must never share a `Result`: each mode puts `Result` in an inline namespace
// of its own, so that a function returning a `Result` in one mode and called
// in the other is an undefined symbol at link time rather than two layouts of
// one object at run time.
#pragma once

//
// The namespace names every function that takes a `Result`. A function that
// only returns one is named without its return type by the Itanium ABI (g++
// and clang++ everywhere but MSVC's targets), so there the checked `Result`
// also carries an ABI tag, which g++ and clang++ add to the name of every
// function that returns it.
#ifdef ERROR_CHAIN_CHECKED
#define ERROR_CHAIN_DETAIL_RESULT_NAMESPACE v2_checked
#if defined(__GNUC__)
#define ERROR_CHAIN_DETAIL_RESULT_ABI_TAG [[gnu::abi_tag("checked")]]
#endif
#else
#define ERROR_CHAIN_DETAIL_RESULT_NAMESPACE v2
#endif
#ifndef ERROR_CHAIN_DETAIL_RESULT_ABI_TAG
#define ERROR_CHAIN_DETAIL_RESULT_ABI_TAG
#endif

namespace error_chain {
inline namespace ERROR_CHAIN_DETAIL_RESULT_NAMESPACE {
// A value or the error chain that kept it from being made (result.hpp).
template <class T>
class ERROR_CHAIN_DETAIL_RESULT_ABI_TAG Result;
}  // namespace ERROR_CHAIN_DETAIL_RESULT_NAMESPACE
}  // namespace error_chain
