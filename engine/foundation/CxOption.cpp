// The settings store: parsing, lookup, typed accessors and the rewrite on save.
#include "foundation/CxOption.h"
#include "foundation/CxBuffer.h"
#include "foundation/CxFileReplace.h"
#include "foundation/CxMemory.h"
#include "foundation/Kivstr.h"
#include "foundation/kivmisc.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

CxOptions* g_pAppOptions = nullptr;

namespace {

const unsigned kNumberText = 20;
const unsigned kPointText = 32;
// A settings file larger than this is not a settings file.
const int64_t kMaxFileSize = 64 * 1024 * 1024;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

void TrimRight(CxString& text)
{
    int n = text.GetLength();
    while (n > 0 && IsBlank(text.GetAt(n - 1)))
        n--;
    if (n < text.GetLength())
        text.Delete(n, -1);
}

void TrimLeft(CxString& text)
{
    int n = 0;
    while (n < text.GetLength() && IsBlank(text.GetAt(n)))
        n++;
    if (n > 0)
        text.Delete(0, n);
}

// The C library's atol, without its overflow: the value saturates at 32 bits.
int32_t ParseInt(const char* text)
{
    int32_t value = 0;
    StrParseInt32(text, &value);
    return value;
}

// "[name]" for a plain name, the name itself when it already has its bracket.
CxString SectionName(const char* name)
{
    if (name && name[0] == '[')
        return CxString(name);
    CxString bracketed("[");
    bracketed += name;
    bracketed += ']';
    return bracketed;
}

// True when a stored section name ("[name]") is the name asked for, with or without
// its brackets, regardless of case; the name is compared in place, nothing is built.
bool SectionNameIs(const CxString& stored, const char* name)
{
    if (name[0] == '[')
        return stored.CompareNoCase(name) == 0;
    const char* s = stored;
    if (!s || s[0] != '[')
        return false;
    s++;
    for (; *name; s++, name++) {
        if (KivToLower(*s) != KivToLower(*name))
            return false;
    }
    return s[0] == ']' && s[1] == 0;
}

// Appends text to the block being built (out null: only counts).
void Put(char* out, size_t& at, const char* text)
{
    size_t n = std::strlen(text);
    if (out)
        std::memcpy(out + at, text, n);
    // Advanced in both passes, so the filling pass lands on the offsets the measuring pass
    // counted. No NUL is copied.
    at += n;
}

} // namespace

namespace {
// FNV-1a over the lower-cased bytes [from, to).
uint32_t HashNoCase(const char* from, const char* to)
{
    uint32_t hash = 2166136261u;
    for (const char* c = from; c < to; c++)
        hash = (hash ^ static_cast<unsigned char>(KivToLower(*c))) * 16777619u;
    return hash;
}
} // namespace

uint32_t OptionKeyHash(const char* key)
{
    key = key ? key : "";
    return HashNoCase(key, key + std::strlen(key));
}

uint32_t OptionSectionHash(const char* name)
{
    name = name ? name : "";
    const size_t length = std::strlen(name);
    // "[name]" hashes as its name; a name that only begins with a bracket, as itself.
    if (length >= 2 && name[0] == '[' && name[length - 1] == ']')
        return HashNoCase(name + 1, name + length - 1);
    return HashNoCase(name, name + length);
}

// ---- CxOptionSection ----

CxOptionSection::~CxOptionSection()
{
    for (Node* node = m_Variables.GetHead(); node; node = node->m_pNext)
        delete node->m_Data;
    m_Variables.RemoveAll();
}

CxOptionVariable* CxOptionSection::GetFirstVariable()
{
    m_pCursor = m_Variables.GetHead();
    return GetCurrentVariable();
}

CxOptionVariable* CxOptionSection::GetNextVariable()
{
    // Past the last variable the cursor stays null and further calls return null, until
    // GetFirstVariable or a successful FindVariable sets it again.
    if (m_pCursor)
        m_pCursor = m_pCursor->m_pNext;
    return GetCurrentVariable();
}

CxOptionVariable* CxOptionSection::GetCurrentVariable() { return m_pCursor ? m_pCursor->m_Data : nullptr; }

CxOptionVariable* CxOptionSection::FindVariable(const char* key)
{
    if (!key || !*key)
        return nullptr;
    const uint32_t hash = OptionKeyHash(key);
    for (Node* node = m_Variables.GetHead(); node; node = node->m_pNext) {
        if (node->m_Data->m_nKeyHash == hash && node->m_Data->m_strKey.CompareNoCase(key) == 0) {
            m_pCursor = node;
            return node->m_Data;
        }
    }
    return nullptr;
}

int CxOptionSection::RemoveVariable(const char* key)
{
    if (!FindVariable(key))
        return 0;
    // FindVariable has just left the cursor on the match, which saves a second search. The cursor
    // is cleared because its node is about to go, so a running enumeration ends here.
    Node* node = m_pCursor;
    m_pCursor = nullptr;
    delete m_Variables.Remove(node);
    return 1;
}

CxOptionVariable* CxOptionSection::AddVariable(const char* key, const char* value)
{
    CxOptionVariable* variable = new CxOptionVariable(key, value);
    if (!variable)
        return nullptr;
    // Until the list holds the variable nothing else owns it, so a refused AddTail must delete it.
    if (!m_Variables.AddTail(variable)) {
        delete variable;
        return nullptr;
    }
    return variable;
}

// ---- CxOptions: the store ----

CxOptions::CxOptions()
    : m_pCursor(nullptr),
      m_bDirty(0),
      m_bExportDefaults(0),
      m_pRecent{},
      m_szMissed{},
      m_nMissedHash(0)
{
    m_szPath[0] = 0;
}

CxOptions::~CxOptions()
{
    // A destructor never reports: it may run at process exit, after the display and
    // the box a report needs are gone.  The application saves and reports in its
    // run's shut-down; whatever is still unsaved here is tried once more, quietly.
    SaveFile(false);
    DeleteSections();
}

void CxOptions::DeleteSections()
{
    for (Node* node = m_Sections.GetHead(); node; node = node->m_pNext)
        delete node->m_Data;
    m_Sections.RemoveAll();
    m_pCursor = nullptr;
    std::memset(m_pRecent, 0, sizeof m_pRecent);
    m_szMissed[0] = 0;
}

int32_t CxOptions::Open(const char* path)
{
    // The path may be this store's own: it is copied before Close and the clear.
    char wanted[sizeof(m_szPath)];
    wanted[0] = 0;
    bool tooLong = false;
    if (path) {
        const size_t n = std::strlen(path);
        tooLong = n >= sizeof(wanted);
        if (!tooLong)
            std::memcpy(wanted, path, n + 1);
    }
    // Close may save, and it must save to the old path, so m_szPath changes only afterwards. A
    // path that is too long leaves the store empty and without a path.
    Close();
    m_szPath[0] = 0;
    if (tooLong)
        return KIV_ERR_PATH;
    std::memcpy(m_szPath, wanted, sizeof(m_szPath));
    return Load();
}

int32_t CxOptions::Load()
{
    Close();
    m_bExportDefaults = 0;
    if (!m_szPath[0] || !FileExists(m_szPath))
        return KIV_ERR_NOTFOUND;
    CxFile file;
    if (file.Open(m_szPath, KIV_FILE_DEFAULT))
        return file.m_nError;
    const int64_t size = file.GetSize();
    if (file.m_nError)
        return file.m_nError;
    if (size > kMaxFileSize)
        return KIV_ERR_FILETYPE;
    char* text = static_cast<char*>(::Alloc(static_cast<size_t>(size) + 2, 0));
    if (!text)
        return KIV_ERR_NOMEMORY;
    if (size > 0 && file.Read(text, static_cast<int32_t>(size))) {
        ::Free(text);
        return file.m_nError;
    }
    text[size] = '\n';
    text[size + 1] = 0;
    // A UTF-8 byte-order mark, which some editors put first, is no part of the text.
    char* start = text;
    if (size >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0)
        start += 3;
    // Every carriage return and line feed ends a line.
    char* line = start;
    for (char* p = start; *p; p++) {
        if (*p != '\r' && *p != '\n')
            continue;
        *p = 0;
        if (*line)
            ParseLine(line);
        line = p + 1;
    }
    ::Free(text);
    file.Close();
    int32_t exportDefaults = 0;
    GetInt("OptionController", "Export", &exportDefaults, 0);
    if (exportDefaults)
        m_bExportDefaults = 1;
    return 0;
}

void CxOptions::Close()
{
    Save();
    DeleteSections();
    m_bDirty = 0;
}

// Nothing is written here, unlike in Close; the store counts as changed, so the next Save writes
// an empty file.
void CxOptions::Clear()
{
    DeleteSections();
    m_bDirty = 1;
}

int32_t CxOptions::Save() { return SaveFile(true); }

int32_t CxOptions::SaveFile(bool bReport)
{
    if (!m_bDirty || !m_szPath[0])
        return 0;
    size_t size = 0;
    char* block = FormatFile(size);
    if (!block) {
        if (bReport)
            ReportError(KIV_ERR_NOMEMORY, "Unable to save the settings in %s: out of memory", m_szPath);
        return KIV_ERR_NOMEMORY;
    }
    // Replaced whole: a reader, another game saving at once or a kill midway leaves
    // the old file or the new one, never part of one.
    CxFileReplace replace;
    int32_t result = replace.Begin(m_szPath);
    if (result == 0)
        result = replace.Commit(block, size);
    ::Free(block);
    if (result) {
        if (bReport) {
            char full[KIV_MAX_PATH];
            if (!GetFullPath(full, m_szPath, sizeof full))
                std::snprintf(full, sizeof full, "%s", m_szPath);
            ReportError(result, "Unable to save the settings in %s: %s.", full, replace.GetReason());
        }
        return result; // still changed: a later save may succeed
    }
    m_bDirty = 0;
    return 0;
}

// The file's text in one block (null without memory): the first section's name on
// the first line, every other one behind an empty line, then its variables as
// key=value.
char* CxOptions::FormatFile(size_t& size)
{
    // Two passes over the store: measure, then fill one block.
    size = 0;
    char* block = nullptr;
    for (int pass = 0; pass < 2; pass++) {
        size_t at = 0;
        for (Node* node = m_Sections.GetHead(); node; node = node->m_pNext) {
            CxOptionSection* section = node->m_Data;
            if (node != m_Sections.GetHead())
                Put(block, at, "\n");
            Put(block, at, section->m_strName);
            Put(block, at, "\n");
            for (CxOptionSection::Node* v = section->m_Variables.GetHead(); v; v = v->m_pNext) {
                Put(block, at, v->m_Data->m_strKey);
                Put(block, at, "=");
                Put(block, at, v->m_Data->m_strValue);
                Put(block, at, "\n");
            }
        }
        if (pass == 0) {
            size = at;
            block = static_cast<char*>(::Alloc(size ? size : 1, 0));
            if (!block)
                return nullptr;
        }
    }
    return block;
}

CxOptionSection* CxOptions::FindSection(const char* name)
{
    if (!name)
        return nullptr;
    // Readers ask for a few sections in turn (a level and the defaults, a scheme), so
    // the sections found last are looked at first.  Each was the first of its name
    // when it was found, and stays so: sections are added at the end, and removing or
    // clearing sections forgets them.
    const uint32_t hash = OptionSectionHash(name);
    // A name not found last time is still missing until a section is added.
    if (m_szMissed[0] && m_nMissedHash == hash && StrSameNoCase(m_szMissed, name))
        return nullptr;
    for (CxOptionSection* recent : m_pRecent) {
        if (recent && recent->m_nNameHash == hash && SectionNameIs(recent->m_strName, name))
            return recent;
    }
    for (Node* node = m_Sections.GetHead(); node; node = node->m_pNext) {
        if (node->m_Data->m_nNameHash == hash && SectionNameIs(node->m_Data->m_strName, name)) {
            std::memmove(m_pRecent + 1, m_pRecent, sizeof m_pRecent - sizeof m_pRecent[0]);
            m_pRecent[0] = node->m_Data;
            return node->m_Data;
        }
    }
    if (std::strlen(name) < sizeof m_szMissed) {
        std::strcpy(m_szMissed, name);
        m_nMissedHash = hash;
    }
    return nullptr;
}

CxOptionVariable* CxOptions::FindVariable(const char* section, const char* key)
{
    if (!key || !*key)
        return nullptr;
    CxOptionSection* found = FindSection(section);
    return found ? found->FindVariable(key) : nullptr;
}

CxOptionSection* CxOptions::AddSection(const char* name)
{
    CxOptionSection* section = new CxOptionSection(name);
    if (!section)
        return nullptr;
    Node* node = m_Sections.AddTail(section);
    if (!node) {
        delete section;
        return nullptr;
    }
    m_pCursor = node;
    m_szMissed[0] = 0;
    return section;
}

CxOptionSection* CxOptions::FindOrAddSection(const char* name)
{
    CxOptionSection* section = FindSection(name);
    return section ? section : AddSection(SectionName(name));
}

// Does not set m_bDirty: loading comes through here too, and the setters mark the change
// themselves.
CxOptionVariable* CxOptions::AddVariable(const char* key, const char* value, CxOptionSection* section)
{
    if (!section)
        section = m_pCursor ? m_pCursor->m_Data : nullptr;
    if (!section)
        return nullptr;
    CxString trimmedKey(key);
    CxString trimmedValue(value);
    TrimRight(trimmedKey);
    TrimLeft(trimmedValue);
    TrimRight(trimmedValue);
    return section->AddVariable(trimmedKey, trimmedValue);
}

// "Speed = 5 ; fast" loses everything from ';' on, is split at the first '=' into "Speed " and " 5
// ", and is stored as Speed and 5. Comments are not kept, so a save writes the file without them.
void CxOptions::ParseLine(const char* line)
{
    if (!line)
        return;
    CxString text(line);
    int comment = text.Find(';');
    if (comment >= 0)
        text.Delete(comment, -1);
    if (text.GetAt(0) == '[') {
        AddSection(text); // the whole rest of the line, blanks included
        return;
    }
    int equals = text.Find('=');
    // Drops a line without '=' (-1) or without a key (0), and keys standing before the first
    // section, when the cursor is still null.
    if (equals < 1 || !m_pCursor)
        return;
    CxString key = text.Left(equals);
    // A key of blanks only would be written as "=value", which no load keeps.
    TrimRight(key);
    if (key.IsEmpty())
        return;
    CxString value = text.Mid(equals + 1);
    AddVariable(key, value);
}

// The enumeration shares its cursor with AddSection, RemoveKey and RemoveSection, so calling those
// in between moves or ends it. When there is no section, name keeps its old text.
int CxOptions::GetFirstSection(CxString& name)
{
    m_pCursor = m_Sections.GetHead();
    if (!m_pCursor)
        return 0;
    name = m_pCursor->m_Data->m_strName;
    return 1;
}

int CxOptions::GetNextSection(CxString& name)
{
    if (m_pCursor)
        m_pCursor = m_pCursor->m_pNext;
    if (!m_pCursor)
        return 0;
    name = m_pCursor->m_Data->m_strName;
    return 1;
}

// ---- writes ----

int32_t CxOptions::SetString(const char* section, const char* key, const char* value)
{
    if (!value)
        value = "";
    m_bDirty = 1;
    CxOptionVariable* variable = FindVariable(section, key);
    if (variable) {
        variable->m_strValue = value;
        return 0;
    }
    CxOptionSection* target = FindOrAddSection(section);
    if (target)
        AddVariable(key, value, target);
    return 0;
}

int32_t CxOptions::SetInt(const char* section, const char* key, int32_t value)
{
    char text[kNumberText];
    std::snprintf(text, sizeof(text), "%d", value);
    return SetString(section, key, text);
}

int32_t CxOptions::AddString(const char* section, const char* key, const char* value)
{
    m_bDirty = 1;
    CxOptionSection* target = FindOrAddSection(section);
    if (target)
        AddVariable(key, value ? value : "", target);
    return 0;
}

int32_t CxOptions::RemoveKey(const char* section, const char* key)
{
    CxOptionSection* found = FindSection(section);
    if (found && found->RemoveVariable(key))
        m_bDirty = 1;
    m_pCursor = nullptr;
    return m_nError;
}

int32_t CxOptions::RemoveSection(const char* section)
{
    CxOptionSection* found = FindSection(section);
    m_pCursor = nullptr;
    if (!found)
        return m_nError;
    std::memset(m_pRecent, 0, sizeof m_pRecent);
    for (Node* node = m_Sections.GetHead(); node; node = node->m_pNext) {
        if (node->m_Data == found) {
            delete m_Sections.Remove(node);
            break;
        }
    }
    m_bDirty = 1;
    return m_nError;
}

// ---- reads ----

int32_t CxOptions::GetString(const char* section, const char* key, char* out, const char* def, unsigned size)
{
    if (!out || size == 0)
        return 0;
    if (!def)
        def = "";
    CxOptionVariable* variable = FindVariable(section, key);
    const char* text = def;
    // With export on, reading a missing key stores the default, so a plain read can mark the store
    // changed.
    if (variable)
        text = variable->m_strValue;
    else if (m_bExportDefaults)
        SetString(section, key, def);
    size_t n = std::strlen(text);
    if (n > size - 1)
        n = size - 1;
    // memmove, because def may be the caller's own output buffer.
    std::memmove(out, text, n);
    out[n] = 0;
    out[size - 1] = 0;
    return 0;
}

int CxOptions::GetPathSetting(const char* section, const char* key, char* out, const char* def, unsigned size,
                              int report)
{
    if (!out || size == 0)
        return 0;
    CxOptionVariable* variable = FindVariable(section, key);
    if (!variable || static_cast<unsigned>(variable->m_strValue.GetLength()) < size) {
        GetString(section, key, out, def, size);
        return 0;
    }
    if (report)
        ReportError(KIV_ERR_PATH, "[%s] %s is longer than %u characters and is not used: %.40s...", section, key,
                    size - 1, static_cast<const char*>(variable->m_strValue));
    std::snprintf(out, size, "%s", def ? def : "");
    return 1;
}

int32_t CxOptions::GetInt(const char* section, const char* key, int32_t* out, int32_t def)
{
    char fallback[kNumberText];
    char text[kNumberText];
    // The default travels as text so that an export stores it as the file would hold it. A key
    // that is present but not numeric gives 0, not def.
    std::snprintf(fallback, sizeof(fallback), "%d", def);
    GetString(section, key, text, fallback, sizeof(text));
    if (out)
        *out = ParseInt(text);
    return 0;
}

int32_t CxOptions::GetFloat(const char* section, const char* key, float* out, float def)
{
    // Large floats need more room: %f can write 39 digits, a point, six decimals and a sign, 47
    // characters.
    char fallback[kNumberText * 4];
    char text[kNumberText];
    std::snprintf(fallback, sizeof(fallback), "%f", static_cast<double>(def));
    GetString(section, key, text, fallback, sizeof(text));
    if (out)
        *out = static_cast<float>(std::atof(text));
    return 0;
}

int32_t CxOptions::GetPoint(const char* section, const char* key, ST_POINT* out, const ST_POINT* def)
{
    char fallback[kPointText];
    char text[kPointText];
    std::snprintf(fallback, sizeof(fallback), "%d,%d", def ? def->x : 0, def ? def->y : 0);
    GetString(section, key, text, fallback, sizeof(text));
    // "10, 20" is split at the comma into 10 and 20, as ParseInt skips the blank. Without def the
    // fallback is "0,0".
    char* comma = std::strchr(text, ',');
    if (comma)
        *comma = 0;
    if (out) {
        out->x = ParseInt(text);
        out->y = comma ? ParseInt(comma + 1) : 0;
    }
    return 0;
}
