// The parts of CRegistryKey that are the same over every registry: the typed reads with their
// defaults and the typed writes, built on ReadValue and WriteValue of the system's implementation.
#include "settings/RegistryKey.h"
#include "settings/RegistryStore.h"

#include <cstring>
#include <string>

namespace {

// Cuts the text to what fits and ends it with a NUL; null text counts as empty. With a bufferSize
// of 4, "abcde" becomes "abc".
void CopyText(char* buffer, size_t bufferSize, const char* text)
{
  if (bufferSize == 0)
    return;
  size_t length = text ? std::strlen(text) : 0;
  if (length >= bufferSize)
    length = bufferSize - 1;
  if (length > 0)
    std::memcpy(buffer, text, length);
  buffer[length] = '\0';
}

}  // namespace

int CRegistryKey::OpenForReading(RegistryRoot root, const char* subkey)
{
  return Open(root, subkey, ACCESS_READ);
}

int CRegistryKey::OpenForFullAccess(RegistryRoot root, const char* subkey)
{
  return Open(root, subkey, ACCESS_FULL);
}

int CRegistryKey::CreateOrOpen(RegistryRoot root, const char* subkey)
{
  return Open(root, subkey, ACCESS_CREATE);
}

int CRegistryKey::ReadString(const char* name, char* buffer, size_t bufferSize, const char* defaultText)
{
  if (!buffer || bufferSize == 0)
    return 0;
  if (!IsOpen()) {
    CopyText(buffer, bufferSize, defaultText);
    return 0;
  }
  // The default may be the buffer's own text ("keep what is there"); a failed read overwrites it.
  const std::string fallback = defaultText ? defaultText : "";
  uint32_t type = 0;
  // ReadValue takes a 32-bit size. A larger buffer is reported as the maximum, since a plain cast
  // would turn 0x100000000 into 0.
  uint32_t size = bufferSize > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(bufferSize);
  // The order matters: type and size describe the value only after a successful read. A value of
  // the wrong type may already have overwritten the buffer by then, so the default comes from the
  // saved copy.
  if (!ReadValue(name, &type, buffer, &size) || type != REGISTRY_STRING ||
      !TerminateStringValue(buffer, bufferSize, size))
    CopyText(buffer, bufferSize, fallback.c_str());
  return 1;
}

int CRegistryKey::ReadWord(const char* name, uint32_t* value, uint32_t defaultValue)
{
  if (!value)
    return 0;
  *value = defaultValue;
  if (!IsOpen())
    return 0;
  uint8_t bytes[4];
  uint32_t type = 0;
  uint32_t size = sizeof bytes;
  // A shorter value also reads successfully, so the size must be exactly 4. The bytes are joined
  // lowest first, whatever the host's byte order: 14 00 00 00 in hex gives 20.
  if (ReadValue(name, &type, bytes, &size) && size == 4 &&
      (type == REGISTRY_WORD || type == REGISTRY_BINARY))
    *value = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
             uint32_t(bytes[3]) << 24;
  return 1;
}

int CRegistryKey::WriteString(const char* name, const char* text)
{
  if (!text)
    return 0;
  // The NUL is stored with the text and counts towards the limit, which is checked before the
  // length is narrowed to 32 bits.
  size_t length = std::strlen(text) + 1;
  if (length > REGISTRY_VALUE_DATA_MAX)
    return 0;
  return WriteValue(name, REGISTRY_STRING, text, static_cast<uint32_t>(length));
}

// The reverse of the joining in ReadWord: 0x12345678 becomes 78 56 34 12.
static void WordBytes(uint32_t value, uint8_t bytes[4])
{
  for (int i = 0; i < 4; ++i)
    bytes[i] = uint8_t(value >> (8 * i));
}

int CRegistryKey::WriteWord(const char* name, uint32_t value)
{
  uint8_t bytes[4];
  WordBytes(value, bytes);
  return WriteValue(name, REGISTRY_WORD, bytes, 4);
}

// Differs from WriteWord only in the stored type; ReadWord accepts either.
int CRegistryKey::WriteBinaryWord(const char* name, uint32_t value)
{
  uint8_t bytes[4];
  WordBytes(value, bytes);
  return WriteValue(name, REGISTRY_BINARY, bytes, 4);
}
