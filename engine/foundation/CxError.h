// Base of every engine object that can fail: its last error code (0 = none),
// an index of the error table in kivmisc.
#pragma once
#include <cstdint>

class CxError {
public:
    CxError() : m_nError(0) {}
    virtual ~CxError() {}

    int32_t GetError() const { return m_nError; }

    int32_t m_nError;
};
