#pragma once
// Builders for hand-made wave files, a scratch folder for file tests, and list helpers.
#include "audio/TrackList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#else
#include <process.h>
#define getpid _getpid
#endif

using Bytes = std::vector<uint8_t>;

inline void AppendU16(Bytes& out, uint16_t value)
{
  out.push_back(uint8_t(value));
  out.push_back(uint8_t(value >> 8));
}

inline void AppendU32(Bytes& out, uint32_t value)
{
  for (int i = 0; i < 4; ++i)
    out.push_back(uint8_t(value >> (8 * i)));
}

inline void AppendText(Bytes& out, const char* text)
{
  for (; *text; ++text)
    out.push_back(uint8_t(*text));
}

// id, u32 size (the body's unless `size` is given), body, pad byte after an odd body.
inline Bytes Chunk(const char* id, const Bytes& body, int64_t size = -1)
{
  Bytes out;
  AppendText(out, id);
  AppendU32(out, size < 0 ? uint32_t(body.size()) : uint32_t(size));
  out.insert(out.end(), body.begin(), body.end());
  if (body.size() & 1)
    out.push_back(0);
  return out;
}

// "RIFF", size, form type, the chunks.
inline Bytes Riff(const char* form, std::initializer_list<Bytes> chunks)
{
  Bytes body;
  AppendText(body, form);
  for (const Bytes& chunk : chunks)
    body.insert(body.end(), chunk.begin(), chunk.end());
  return Chunk("RIFF", body);
}

// The 16-byte format record: tag, channels, rate, bytes per second, block alignment, bits.
inline Bytes FormatBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits)
{
  const uint16_t align = uint16_t(channels * ((bits + 7) / 8));
  Bytes out;
  AppendU16(out, tag);
  AppendU16(out, channels);
  AppendU32(out, rate);
  AppendU32(out, rate * align);
  AppendU16(out, align);
  AppendU16(out, bits);
  return out;
}

// A PCM wave with the given sample bytes.
inline Bytes PcmWave(uint16_t channels, uint32_t rate, uint16_t bits, const Bytes& samples)
{
  return Riff("WAVE", {Chunk("fmt ", FormatBody(1, channels, rate, bits)), Chunk("data", samples)});
}

// The entries of a track list in play order.
inline std::vector<std::string> Paths(const CTrackList& tracks)
{
  std::vector<std::string> paths;
  for (int i = 0; i < tracks.Count(); ++i)
    paths.push_back(tracks.PathAt(i));
  return paths;
}

// A fresh folder under the system's temporary folder, unique to this run (process id and a random
// suffix), removed with its contents afterwards. Outside Windows its name holds a ":", so that paths
// in it count as absolute by the playlist rule, as "C:\..." paths do on Windows.
class CAudioTempFolder {
 public:
  explicit CAudioTempFolder(const std::string& tag)
  {
    std::random_device random;
    std::string name = "lr-audio-" + tag + "-" + std::to_string(getpid()) + "-" + std::to_string(random());
#ifndef _WIN32
    name += ":x";
#endif
    m_root = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(m_root);
    m_path = m_root.string() + char(std::filesystem::path::preferred_separator);
  }
  ~CAudioTempFolder()
  {
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
  }
  CAudioTempFolder(const CAudioTempFolder&) = delete;
  CAudioTempFolder& operator=(const CAudioTempFolder&) = delete;

  // The folder with a trailing separator.
  const std::string& Path() const { return m_path; }
  std::string File(const std::string& name) const { return m_path + name; }
  void Put(const std::string& name, const std::string& bytes) const
  {
    std::filesystem::create_directories(std::filesystem::path(File(name)).parent_path());
    std::ofstream(File(name), std::ios::binary) << bytes;
  }
  void MakeFolder(const std::string& name) const { std::filesystem::create_directories(File(name)); }
  // The file's bytes, or "<none>" when it does not exist.
  std::string Get(const std::string& name) const
  {
    if (!std::filesystem::is_regular_file(File(name)))
      return "<none>";
    std::ifstream in(File(name), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }

 private:
  std::filesystem::path m_root;
  std::string m_path;
};
