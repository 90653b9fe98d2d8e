#pragma once
// The coroutine types the sequences are built on, from whichever header the
// standard library has: the browser build's library still keeps them under
// <experimental/coroutine>.
//
// BUSGAME_SYMMETRIC_TRANSFER says whether an awaiter may hand control straight to
// another coroutine by returning its handle. That needs guaranteed tail
// calls; WebAssembly has them only with the tail-call feature, which older
// phone browsers lack, so the browser build resumes with plain calls instead
// (one stack frame deeper per nested sequence, which the sequences' shallow
// nesting affords).
#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::co {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
}  // namespace engine::co
#else
#include <experimental/coroutine>
namespace engine::co {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
}  // namespace engine::co
#endif

#if defined(__wasm__) && !defined(__wasm_tail_call__)
#define BUSGAME_SYMMETRIC_TRANSFER 0
#else
#define BUSGAME_SYMMETRIC_TRANSFER 1
#endif
