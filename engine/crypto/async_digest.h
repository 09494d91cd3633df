#pragma once
// MD5 of a buffer on a worker thread of its own; the digest comes back on the main thread
// (through MainThread, so between frames). Every request keeps its own result, so
// digests that run at the same time never swap their answers.
#include <functional>
#include <string>

#include "engine/crypto/bytes.h"

namespace engine::crypto {

class AsyncDigest {
  public:
    using Callback = std::function<void(const std::string& md5Hex)>;

    // Starts the worker; `onFinished` (may be empty) gets the 32 upper-case hex digits.
    static void Md5(Bytes bytes, Callback onFinished);
    // Workers started and not yet delivered.
    static size_t Running();
    // Waits for every worker (engine shutdown); their results stay queued for the main thread.
    static void JoinAll();
};

}  // namespace engine::crypto
