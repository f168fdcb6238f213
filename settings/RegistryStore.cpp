/*
 * Keeps registry keys in one flat vector and converts them to and from a line-based text form. The
 * hierarchy exists only in the path strings: parents are found by cutting at the last backslash,
 * descendants by a prefix test, and names match without regard to ASCII case. Lookups compare
 * paths as given, so callers pass them through NormaliseRegistryPath first. Serialize and Parse
 * mirror each other through the token, escape and hex helpers. Key pointers point into the vector,
 * so adding or erasing a key can invalidate those obtained earlier.
 */
#include "settings/RegistryStore.h"

#include <cstring>

namespace {

// Folds A to Z only, whatever the locale; bytes above 0x7F must match exactly.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool EqualNoCase(const std::string& a, const char* b)
{
  size_t n = std::strlen(b);
  if (a.size() != n)
    return false;
  for (size_t i = 0; i < n; ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i]))
      return false;
  return true;
}

// True when `path` lies strictly below `parent` ("" is the root, above every key).
bool IsBelow(const std::string& path, const std::string& parent)
{
  if (parent.empty())
    return !path.empty();
  // The separator test keeps siblings with a common prefix apart: below "A\B", the path "A\B\C"
  // passes but "A\BCD" does not, as its character at index 3 is "C".
  if (path.size() <= parent.size() + 1 || path[parent.size()] != '\\')
    return false;
  return EqualNoCase(path.substr(0, parent.size()), parent.c_str());
}

const char* RootToken(RegistryRoot root)
{
  switch (root) {
    case RegistryRoot::ClassesRoot: return "HKCR";
    case RegistryRoot::CurrentUser: return "HKCU";
    case RegistryRoot::LocalMachine: return "HKLM";
  }
  return "HKCU";
}

bool ParseRoot(const std::string& token, RegistryRoot* root)
{
  if (token == "HKCR") *root = RegistryRoot::ClassesRoot;
  else if (token == "HKCU") *root = RegistryRoot::CurrentUser;
  else if (token == "HKLM") *root = RegistryRoot::LocalMachine;
  else return false;
  return true;
}

const char* TypeToken(uint32_t type)
{
  switch (type) {
    case REGISTRY_STRING: return "sz";
    case REGISTRY_WORD: return "dword";
    // Other registry types keep their bytes but are written as binary, so they read back as
    // REGISTRY_BINARY.
    default: return "binary";
  }
}

bool ParseType(const std::string& token, uint32_t* type)
{
  if (token == "sz") *type = REGISTRY_STRING;
  else if (token == "dword") *type = REGISTRY_WORD;
  else if (token == "binary") *type = REGISTRY_BINARY;
  else return false;
  return true;
}

const char HEX[] = "0123456789ABCDEF";

int HexDigit(char c)
{
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

void AppendEscaped(std::string& out, const std::string& name)
{
  if (name.empty()) {
    out += '@';
    return;
  }
  for (size_t i = 0; i < name.size(); ++i) {
    // Unsigned, because a negative char would give a negative index into HEX for bytes from 0x80
    // up.
    unsigned char c = static_cast<unsigned char>(name[i]);
    // A space becomes "%20" and "%" becomes "%25". A leading "@" becomes "%40", which keeps a name
    // that is really "@" distinct from the empty name.
    if (c <= 0x20 || c >= 0x7F || c == '%' || (i == 0 && c == '@')) {
      out += '%';
      out += HEX[c >> 4];
      out += HEX[c & 15];
    } else {
      out += char(c);
    }
  }
}

// Undoes AppendEscaped; refuses raw bytes that the writer escapes, bad escapes and NUL (names are C text).
bool Unescape(const std::string& token, std::string* name)
{
  name->clear();
  if (token == "@")
    return true;
  if (token.empty())
    return false;
  for (size_t i = 0; i < token.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(token[i]);
    if (c == '%') {
      // Both digits must lie inside the token: "%41" passes with i = 0 and size 3, "%4" does not.
      if (i + 2 >= token.size())
        return false;
      int hi = HexDigit(token[i + 1]), lo = HexDigit(token[i + 2]);
      if (hi < 0 || lo < 0 || (hi == 0 && lo == 0))
        return false;
      *name += char(hi * 16 + lo);
      i += 2;
    } else if (c <= 0x20 || c >= 0x7F || (i == 0 && c == '@')) {
      return false;
    } else {
      *name += char(c);
    }
  }
  return true;
}

bool ParseHex(const std::string& token, std::vector<uint8_t>* data)
{
  data->clear();
  if (token == "-")
    return true;
  // The size limit is checked before the reserve, so an oversized token costs no allocation here.
  if (token.empty() || token.size() % 2 != 0 || token.size() / 2 > REGISTRY_VALUE_DATA_MAX)
    return false;
  data->reserve(token.size() / 2);
  for (size_t i = 0; i < token.size(); i += 2) {
    int hi = HexDigit(token[i]), lo = HexDigit(token[i + 1]);
    if (hi < 0 || lo < 0)
      return false;
    data->push_back(uint8_t(hi * 16 + lo));
  }
  return true;
}

// Splits at single spaces; an empty field (two spaces, a leading or trailing one) refuses the line.
bool SplitFields(const char* line, size_t length, std::vector<std::string>* fields)
{
  fields->clear();
  size_t start = 0;
  // Running on to i == length closes the last field, which has no space after it.
  for (size_t i = 0; i <= length; ++i) {
    if (i == length || line[i] == ' ') {
      if (i == start)
        return false;
      fields->emplace_back(line + start, i - start);
      start = i + 1;
    }
  }
  return true;
}

}  // namespace

bool NormaliseRegistryPath(const char* subkey, std::string* normalised)
{
  normalised->clear();
  if (!subkey)
    return true;
  size_t length = std::strlen(subkey);
  if (length > REGISTRY_PATH_MAX)
    return false;
  size_t start = 0;
  for (size_t i = 0; i <= length; ++i) {
    if (i == length || subkey[i] == '\\') {
      size_t part = i - start;
      if (part > REGISTRY_KEY_NAME_MAX)
        return false;
      // Skipping empty parts turns "\A\\B\" into "A\B". A path of separators alone comes out
      // empty, which means the root.
      if (part > 0) {
        if (!normalised->empty())
          *normalised += '\\';
        normalised->append(subkey + start, part);
      }
      start = i + 1;
    }
  }
  return true;
}

bool TerminateStringValue(char* buffer, size_t bufferSize, size_t valueSize)
{
  if (bufferSize == 0 || valueSize > bufferSize)
    return false;
  // With an 8-byte buffer, 7 bytes read get their NUL at index 7; 8 bytes leave no room for one.
  if (valueSize < bufferSize) {
    buffer[valueSize] = '\0';
    return true;
  }
  // Exactly full: only a value that carries its own NUL fits. Text before an inner NUL counts.
  return std::memchr(buffer, '\0', valueSize) != nullptr;
}

RegistryStoreKey* CRegistryStore::FindKey(RegistryRoot root, const std::string& path)
{
  for (RegistryStoreKey& key : m_keys)
    if (key.root == root && EqualNoCase(key.path, path.c_str()))
      return &key;
  // The root entry is made on first lookup, so even a search can grow m_keys and move the other
  // keys.
  if (path.empty()) {
    m_keys.push_back(RegistryStoreKey{root, std::string(), {}});
    return &m_keys.back();
  }
  return nullptr;
}

RegistryStoreKey* CRegistryStore::CreateKey(RegistryRoot root, const std::string& path)
{
  if (RegistryStoreKey* key = FindKey(root, path))
    return key;
  // Parents first, so that a listing of the store reads top-down.
  size_t slash = path.rfind('\\');
  // For "A\B\C" the recursion stores "A", then "A\B", then the key itself. The parent's pointer is
  // only tested, not kept, since the push_back below may move it.
  if (slash != std::string::npos && !CreateKey(root, path.substr(0, slash)))
    return nullptr;
  m_keys.push_back(RegistryStoreKey{root, path, {}});
  return &m_keys.back();
}

bool CRegistryStore::DeleteKey(RegistryRoot root, const std::string& path)
{
  if (path.empty())
    return false;
  bool found = false;
  // Walking backwards lets erase shift only entries already visited, so none is skipped.
  for (size_t i = m_keys.size(); i-- > 0;) {
    const RegistryStoreKey& key = m_keys[i];
    if (key.root != root)
      continue;
    bool self = EqualNoCase(key.path, path.c_str());
    if (self || IsBelow(key.path, path)) {
      // Only the key itself counts as found. Descendants are removed either way, but without an
      // entry for the key the result is false.
      found = found || self;
      m_keys.erase(m_keys.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  return found;
}

const RegistryStoreValue* CRegistryStore::FindValue(const RegistryStoreKey& key, const char* name)
{
  // A null name and "" both mean the unnamed value, here and in the two methods below.
  const char* wanted = name ? name : "";
  for (const RegistryStoreValue& value : key.values)
    if (EqualNoCase(value.name, wanted))
      return &value;
  return nullptr;
}

void CRegistryStore::SetValue(RegistryStoreKey& key, const char* name, uint32_t type, const void* data,
                              size_t size)
{
  const char* wanted = name ? name : "";
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  for (RegistryStoreValue& value : key.values) {
    if (EqualNoCase(value.name, wanted)) {
      // An existing value keeps its place and the spelling of its name; only type and data are
      // replaced.
      value.type = type;
      value.data.assign(bytes, bytes + size);
      return;
    }
  }
  key.values.push_back(RegistryStoreValue{wanted, type, std::vector<uint8_t>(bytes, bytes + size)});
}

bool CRegistryStore::DeleteValue(RegistryStoreKey& key, const char* name)
{
  const char* wanted = name ? name : "";
  for (size_t i = 0; i < key.values.size(); ++i) {
    if (EqualNoCase(key.values[i].name, wanted)) {
      key.values.erase(key.values.begin() + static_cast<std::ptrdiff_t>(i));
      return true;
    }
  }
  return false;
}

std::string CRegistryStore::Serialize() const
{
  std::string out = "LumareefRegistry 1\n";
  for (const RegistryStoreKey& key : m_keys) {
    out += "key ";
    out += RootToken(key.root);
    out += ' ';
    AppendEscaped(out, key.path);
    out += '\n';
    for (const RegistryStoreValue& value : key.values) {
      out += "value ";
      AppendEscaped(out, value.name);
      out += ' ';
      out += TypeToken(value.type);
      out += ' ';
      // The dash keeps the line at four fields; SplitFields would refuse an empty last one.
      if (value.data.empty())
        out += '-';
      for (uint8_t b : value.data) {
        out += HEX[b >> 4];
        out += HEX[b & 15];
      }
      out += '\n';
    }
  }
  return out;
}

bool CRegistryStore::Parse(const char* text, size_t size)
{
  m_keys.clear();
  if (size > REGISTRY_STORE_FILE_MAX || (size > 0 && !text))
    return false;

  bool sawHeader = false;
  RegistryStoreKey* current = nullptr;  // the key that "value" lines belong to
  std::vector<std::string> fields;
  size_t pos = 0;
  while (pos < size) {
    const char* line = text + pos;
    const void* end = std::memchr(line, '\n', size - pos);
    // The text needs no closing NUL, and a last line without a newline is still read. Below, one
    // trailing CR is dropped, so CRLF files parse too.
    size_t length = end ? size_t(static_cast<const char*>(end) - line) : size - pos;
    pos += length + (end ? 1 : 0);
    if (length > 0 && line[length - 1] == '\r')
      --length;
    // Runs before comments are skipped, so a NUL inside a comment also refuses the file.
    if (std::memchr(line, '\0', length)) {
      m_keys.clear();
      return false;
    }
    if (length == 0 || line[0] == '#')
      continue;

    bool ok = SplitFields(line, length, &fields);
    // The first line that is neither blank nor a comment must be the header. A second header
    // matches no record type later on and is refused.
    if (ok && !sawHeader) {
      ok = fields.size() == 2 && fields[0] == "LumareefRegistry" && fields[1] == "1";
      sawHeader = ok;
    } else if (ok && fields[0] == "key") {
      RegistryRoot root;
      std::string escaped, path;
      // The path must already be in stored form: one with a doubled or trailing backslash differs
      // from its normalised copy and is refused.
      ok = fields.size() == 3 && ParseRoot(fields[1], &root) && Unescape(fields[2], &escaped) &&
           NormaliseRegistryPath(escaped.c_str(), &path) && path == escaped;
      // A repeated key line returns to the existing key, and later values are added to it. The
      // pointer is fetched anew on each key line because CreateKey may move the vector; value
      // lines add no keys, so it holds until the next one.
      current = ok ? CreateKey(root, path) : nullptr;
    } else if (ok && fields[0] == "value") {
      std::string name;
      uint32_t type = 0;
      std::vector<uint8_t> data;
      // A null current refuses values that come before the first key. A dword needs exactly four
      // bytes, and a name already present under the key is refused even in another case, such as
      // "Tank" and "TANK".
      ok = current && fields.size() == 4 && Unescape(fields[1], &name) &&
           name.size() <= REGISTRY_VALUE_NAME_MAX && ParseType(fields[2], &type) &&
           ParseHex(fields[3], &data) && (type != REGISTRY_WORD || data.size() == 4) &&
           !FindValue(*current, name.c_str());
      if (ok)
        current->values.push_back(RegistryStoreValue{name, type, std::move(data)});
    } else {
      ok = false;
    }
    if (!ok) {
      m_keys.clear();
      return false;
    }
  }
  // Without a header every line was blank or a comment: an empty store.
  return true;
}
