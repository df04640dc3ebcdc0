#pragma once

// The base of the runtime's services: objects the engine makes by class name when it is made
// (init, then onCreate) and ends when it is destroyed (onDestroy, then released). The engine
// makes the push service "TGPushServer" when that class is registered and derives from
// H5Server; none otherwise.
//
// Each object carries a mask of bits its code sets once and tests later (qn_mask_set:,
// qn_mask_test:, bits 0 to 63).
//
// Threading: main thread only.

#include "platform/objc/object.h"

#include <cstdint>

class H5Server : public NSObject {
    OBJC_CLASS(H5Server, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<H5Server>&);
    H5Server() = default;

    virtual void onCreate();
    virtual void onDestroy();

    bool qn_mask_test(int bit) const;
    void qn_mask_set(int bit);

private:
    std::uint64_t m_mask { 0 };
};
