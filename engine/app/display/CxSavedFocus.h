// CxSavedFocus: the focus object remembered across a nested loop, restored when
// the loop ends; a display object destroyed meanwhile is forgotten, not restored.
#pragma once

class CxDisplayObject;

class CxSavedFocus {
public:
    // Remembers the current focus object.
    CxSavedFocus();
    ~CxSavedFocus();
    CxSavedFocus(const CxSavedFocus&) = delete;
    CxSavedFocus& operator=(const CxSavedFocus&) = delete;

    // Gives the focus back to the remembered object, or clears it when there was
    // none (or it was destroyed).
    void Restore();
    CxDisplayObject* Get() const { return m_pObject; }

    // Called by a dying display object: every record that remembers it drops it.
    static void Forget(const CxDisplayObject* pObject);

private:
    CxDisplayObject* m_pObject;
    CxSavedFocus* m_pOuter; // the record of the enclosing loop
};
