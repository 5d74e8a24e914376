// Ini-style settings: sections of key=value text read whole from one file, looked
// up by section and key without regard to case, read through accessors that each
// carry their own default, and written back whole when something changed.
#pragma once
#include "foundation/CxError.h"
#include "foundation/CxLinkedList.h"
#include "foundation/CxObject.h"
#include "foundation/CxRect.h"
#include "foundation/CxString.h"

#include <cstddef>
#include <cstdint>

// One key=value pair of a section.
// A hash of a key without regard to case: keys that compare equal hash alike.
uint32_t OptionKeyHash(const char* key);
// A hash of a section name, with or without its brackets, without regard to case:
// "Engine", "[engine]" and a section stored as "[Engine]" hash alike.
uint32_t OptionSectionHash(const char* name);

class CxOptionVariable : public CxError, public CxObject {
public:
    CxOptionVariable(const char* key, const char* value)
        : m_strKey(key),
          m_strValue(value),
          m_nKeyHash(OptionKeyHash(key))
    {
    }

    CxString m_strKey; // set once: lookups compare its hash first
    CxString m_strValue;
    uint32_t m_nKeyHash;
};

// A named section ("[Engine]", brackets included) owning its variables in file order.
class CxOptionSection : public CxError, public CxObject {
public:
    typedef CxListNode<CxOptionVariable*> Node;

    explicit CxOptionSection(const char* name)
        : m_strName(name),
          m_pCursor(nullptr),
          m_nNameHash(OptionSectionHash(name))
    {
    }
    ~CxOptionSection() override;

    // Enumeration through the section's cursor; null at the end.
    CxOptionVariable* GetFirstVariable();
    CxOptionVariable* GetNextVariable();
    CxOptionVariable* GetCurrentVariable();
    // The first variable of that key (without regard to case); it becomes the cursor.
    CxOptionVariable* FindVariable(const char* key);
    // Deletes the first variable of that key; 1 when there was one.
    int RemoveVariable(const char* key);
    // Appends a variable; null without memory.
    CxOptionVariable* AddVariable(const char* key, const char* value);

    CxString m_strName; // set once: lookups compare its hash first
    CxLinkedList<CxOptionVariable*> m_Variables;
    Node* m_pCursor;
    uint32_t m_nNameHash;
};

class CxOptions : public CxError {
public:
    typedef CxListNode<CxOptionSection*> Node;

    CxOptions();
    // Saves when something changed, reporting nothing (a failed save stays unsaved).
    ~CxOptions() override;
    CxOptions(const CxOptions&) = delete;
    CxOptions& operator=(const CxOptions&) = delete;

    // Section arguments are names without brackets ("Engine.Game"); a name that
    // begins with "[" is used as given.  Every accessor returns 0 (the removals
    // return the error code).
    virtual int32_t SetInt(const char* section, const char* key, int32_t value);
    virtual int32_t SetString(const char* section, const char* key, const char* value);
    // Text "x,y"; without a comma y is 0.
    virtual int32_t GetPoint(const char* section, const char* key, ST_POINT* out, const ST_POINT* def);
    virtual int32_t GetFloat(const char* section, const char* key, float* out, float def);
    virtual int32_t GetInt(const char* section, const char* key, int32_t* out, int32_t def);
    // At most size - 1 characters; out[size - 1] is always 0.
    virtual int32_t GetString(const char* section, const char* key, char* out, const char* def, unsigned size);
    // A path setting, read whole or not at all: a value of size characters or more
    // would be cut to another path (another file to write or delete), so it is
    // refused, reported (error 11, unless report is 0) and the default given
    // instead.  1 when the value was refused, else 0.
    int GetPathSetting(const char* section, const char* key, char* out, const char* def, unsigned size, int report = 1);
    // Appends the key even when it exists (duplicates allowed).
    virtual int32_t AddString(const char* section, const char* key, const char* value);
    virtual int32_t RemoveKey(const char* section, const char* key);
    virtual int32_t RemoveSection(const char* section);

    // Close, take the path, Load.
    int32_t Open(const char* path);
    // 9 when the path is empty or the file does not exist, the file's error code
    // when it cannot be read, else 0.  Never sets m_nError.
    int32_t Load();
    // Save, then forget every section.
    void Close();
    // Writes the file when something changed, replacing it whole (CxFileReplace): a
    // failed save is reported, leaves the old file as it was and keeps the store
    // changed.  0, or the error code.
    int32_t Save();
    void Clear();

    CxOptionSection* FindSection(const char* name);
    CxOptionVariable* FindVariable(const char* section, const char* key);
    // name as stored (brackets included); it becomes the cursor.  Null without memory.
    CxOptionSection* AddSection(const char* name);
    // Appends to the section (the cursor section for null), trimming blanks and tabs
    // behind the key and around the value.
    CxOptionVariable* AddVariable(const char* key, const char* value, CxOptionSection* section = nullptr);
    // One line of the file.
    void ParseLine(const char* line);

    // Section names (with brackets) through the cursor: 1 while there is one.
    int GetFirstSection(CxString& name);
    int GetNextSection(CxString& name);

    const char* GetPath() const { return m_szPath; }
    int IsDirty() const { return m_bDirty; }

    char m_szPath[256];
    CxLinkedList<CxOptionSection*> m_Sections;
    Node* m_pCursor;
    int m_bDirty;
    int m_bExportDefaults;

private:
    CxOptionSection* m_pRecent[4]; // the sections found last, the latest first
    char m_szMissed[64];           // the name last looked for and not found ("" for none)
    uint32_t m_nMissedHash;
    CxOptionSection* FindOrAddSection(const char* name);
    void DeleteSections();
    int32_t SaveFile(bool bReport);
    char* FormatFile(size_t& size);
};

// The application's settings, through which the foundation reads engine settings
// (for example [Engine] CacheDir).  Null until the application object sets it.
extern CxOptions* g_pAppOptions;
