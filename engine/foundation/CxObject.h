// Root of the engine's value and resource classes: a virtual destructor only.
#pragma once

class CxObject {
public:
    virtual ~CxObject() {}
};
