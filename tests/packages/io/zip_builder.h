// Hand-built ZIP archives for tests: any method number, raw entry bytes,
// Unix attributes and flags, so that hostile archives can be made exactly.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace travik::testing {

struct RawZipEntry {
  std::string name;
  std::string data;  // as stored in the archive (already compressed)
  std::uint16_t method = 0;
  std::uint32_t crc = 0;                                 // of the uncompressed content
  std::uint32_t size = 0;                                // uncompressed size, as declared
  std::uint32_t unix_mode = 0;                           // 0: no Unix attributes
  std::uint16_t flags = 0x0800;                          // UTF-8 names
  std::optional<std::uint32_t> claimed_compressed_size;  // declared instead of data.size()
};

inline std::uint32_t crc_of(const std::string& content) {
  return static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size())));
}

// A stored entry whose declared CRC and size match `content`.
inline RawZipEntry stored_entry(std::string name, std::string content) {
  RawZipEntry entry;
  entry.name = std::move(name);
  entry.crc = crc_of(content);
  entry.size = static_cast<std::uint32_t>(content.size());
  entry.data = std::move(content);
  return entry;
}

// Raw deflate (no zlib header) of `content`, as ZIP method 8 holds it.
inline std::string raw_deflate(const std::string& content) {
  z_stream stream{};
  deflateInit2(&stream, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&stream, content.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
  stream.avail_in = static_cast<uInt>(content.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

inline RawZipEntry deflated_entry(std::string name, const std::string& content) {
  RawZipEntry entry;
  entry.name = std::move(name);
  entry.method = 8;
  entry.crc = crc_of(content);
  entry.size = static_cast<std::uint32_t>(content.size());
  entry.data = raw_deflate(content);
  return entry;
}

// A deflated entry of `size` zero bytes, compressed piece by piece so that
// a test never holds the content.
inline RawZipEntry deflated_zeros(std::string name, std::uint64_t size) {
  z_stream stream{};
  deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
  const std::string zeros(1 << 20, '\0');
  std::string out;
  std::vector<char> buffer(1 << 16);
  uLong crc = crc32(0, nullptr, 0);
  for (std::uint64_t left = size; left > 0 || stream.avail_in > 0;) {
    const auto piece = static_cast<uInt>(std::min<std::uint64_t>(left, zeros.size()));
    crc = crc32(crc, reinterpret_cast<const Bytef*>(zeros.data()), piece);
    left -= piece;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    stream.avail_in = piece;
    int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    int state = Z_OK;
    do {
      stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
      stream.avail_out = static_cast<uInt>(buffer.size());
      state = deflate(&stream, flush);
      out.append(buffer.data(), buffer.size() - stream.avail_out);
    } while (stream.avail_out == 0 || (flush == Z_FINISH && state != Z_STREAM_END));
    if (left == 0) break;
  }
  deflateEnd(&stream);
  RawZipEntry entry;
  entry.name = std::move(name);
  entry.method = 8;
  entry.crc = static_cast<std::uint32_t>(crc);
  entry.size = static_cast<std::uint32_t>(size);
  entry.data = std::move(out);
  return entry;
}

// `entry` declaring `size` bytes whatever it holds (a damaged or forged
// archive's entry).
inline RawZipEntry declaring(RawZipEntry entry, std::uint32_t size) {
  entry.size = size;
  return entry;
}

// A central-directory entry under another name that points at the data of
// entry `target` (the shape of an overlapping-entries archive).
struct ZipAlias {
  std::string name;
  std::size_t target = 0;
};

inline std::string build_zip(const std::vector<RawZipEntry>& entries, const std::vector<ZipAlias>& aliases = {}) {
  auto u16 = [](std::string& out, std::uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
  };
  auto u32 = [&](std::string& out, std::uint32_t v) {
    u16(out, v & 0xFFFF);
    u16(out, v >> 16);
  };
  std::string body, directory;
  std::vector<std::uint32_t> offsets;
  auto central = [&](const RawZipEntry& e, const std::string& name, std::uint32_t offset) {
    u32(directory, 0x02014b50);
    u16(directory, e.unix_mode ? (3u << 8) | 20 : 20);
    u16(directory, 20);
    u16(directory, e.flags);
    u16(directory, e.method);
    u16(directory, 0);
    u16(directory, 0x21);
    u32(directory, e.crc);
    u32(directory, e.claimed_compressed_size.value_or(static_cast<std::uint32_t>(e.data.size())));
    u32(directory, e.size);
    u16(directory, static_cast<std::uint32_t>(name.size()));
    u16(directory, 0);
    u16(directory, 0);
    u16(directory, 0);
    u16(directory, 0);
    u32(directory, e.unix_mode << 16);
    u32(directory, offset);
    directory += name;
  };
  for (const auto& e : entries) {
    auto offset = static_cast<std::uint32_t>(body.size());
    offsets.push_back(offset);
    u32(body, 0x04034b50);
    u16(body, 20);
    u16(body, e.flags);
    u16(body, e.method);
    u16(body, 0);
    u16(body, 0x21);
    u32(body, e.crc);
    u32(body, e.claimed_compressed_size.value_or(static_cast<std::uint32_t>(e.data.size())));
    u32(body, e.size);
    u16(body, static_cast<std::uint32_t>(e.name.size()));
    u16(body, 0);
    body += e.name;
    body += e.data;
    central(e, e.name, offset);
  }
  for (const auto& alias : aliases) central(entries.at(alias.target), alias.name, offsets.at(alias.target));
  const std::size_t count = entries.size() + aliases.size();
  std::string out = body + directory;
  u32(out, 0x06054b50);
  u16(out, 0);
  u16(out, 0);
  u16(out, static_cast<std::uint32_t>(count));
  u16(out, static_cast<std::uint32_t>(count));
  u32(out, static_cast<std::uint32_t>(directory.size()));
  u32(out, static_cast<std::uint32_t>(body.size()));
  u16(out, 0);
  return out;
}

}  // namespace travik::testing
