#pragma once

#include "engine/AsyncOperation.h"

#include <memory>
#include <string>

// What the review client hands out for one review flow.
struct ReviewInfo {
    std::string StorePageUrl;
};

// An asynchronous step of the review client: done once it has ended; ErrorCode 0 means no error.
class ReviewOperation : public engine::AsyncOperation {
public:
    int ErrorCode = 0;
    // Set by a successful request.
    std::shared_ptr<ReviewInfo> Info;

    void Finish(int errorCode) {
        ErrorCode = errorCode;
        Complete();
    }
};
