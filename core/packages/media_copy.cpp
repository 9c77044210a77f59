/*
 * Copies one archive entry into the media directory as a stream. Chunks from the zip reader go
 * through a filter that decodes them when they form a zstd frame, then into a sink that checks the
 * limits, spends budget and writes to a temporary file. The file gets its final name only after
 * the whole entry was read and the filter has finished. A stop on the way refunds what was spent.
 */
#include "core/packages/media_copy.h"

#include <zstd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace travik::packages {
namespace {

// Passes bytes on, decoding them first when they form a zstd frame.
class MediaContent {
 public:
  MediaContent(bool maybe_zstd, std::function<bool(std::string_view)> out)
      : maybe_zstd_(maybe_zstd), out_(std::move(out)) {}

  // The first four bytes may arrive in several chunks, so they are gathered in head_ until the
  // frame mark can be tested.
  bool feed(std::string_view chunk) {
    if (!decided_) {
      head_.append(chunk);
      if (head_.size() < 4) return true;
      return decide_and_feed();
    }
    return pass(chunk);
  }

  // Call at the end of the entry; false on a fault (`fault()` says which).
  bool finish() {
    // An entry shorter than four bytes is still waiting in head_ and is passed on here; without
    // this step it would be lost.
    if (!decided_ && !decide_and_feed()) return false;
    if (zstd_ && last_ != 0) {
      fault_ = "incomplete zstd frame";
      return false;
    }
    return true;
  }
  const std::string& fault() const { return fault_; }

 private:
  bool decide_and_feed() {
    decided_ = true;
    static constexpr char kMagic[] = {'\x28', '\xB5', '\x2F', '\xFD'};
    zstd_ = maybe_zstd_ && head_.size() >= 4 && std::equal(kMagic, kMagic + 4, head_.begin());
    if (zstd_) stream_.reset(ZSTD_createDStream());
    std::string head = std::move(head_);
    return pass(head);
  }

  bool pass(std::string_view chunk) {
    if (!zstd_) return out_(chunk);
    ZSTD_inBuffer input{chunk.data(), chunk.size(), 0};
    bool full = false;
    while (input.pos < input.size || full) {
      ZSTD_outBuffer output{buffer_.data(), buffer_.size(), 0};
      last_ = ZSTD_decompressStream(stream_.get(), &output, &input);
      if (ZSTD_isError(last_)) {
        fault_ = ZSTD_getErrorName(last_);
        return false;
      }
      if (!out_({buffer_.data(), output.pos})) return false;
      full = output.pos == output.size;
    }
    return true;
  }

  bool maybe_zstd_;
  std::function<bool(std::string_view)> out_;
  bool decided_ = false;
  bool zstd_ = false;
  std::string head_;
  // The decoder's last answer; 0 means that a frame is fully decoded and flushed.
  std::size_t last_ = 1;
  std::string fault_;
  std::unique_ptr<ZSTD_DStream, decltype(&ZSTD_freeDStream)> stream_{nullptr, ZSTD_freeDStream};
  // Decoded bytes leave in pieces of at most 65,536, so a small frame that expands hugely meets
  // the limits early.
  std::vector<char> buffer_ = std::vector<char>(65536);
};

MediaCopy left_out(MediaLeftOut why, std::string fault = {}) { return MediaCopy{why, {}, false, std::move(fault)}; }

}  // namespace

MediaCopy copy_media_entry(const ZipArchive& zip, std::uint64_t index, const MediaDirectory& dir,
                           const std::string& name, MediaEncoding encoding, MediaBudget& budget) {
  auto info = zip.entry(index);
  if (!info) return left_out(MediaLeftOut::Damaged, info.error());
  if (auto readable = zip.check_readable(index); !readable) return left_out(MediaLeftOut::Damaged, readable.error());
  const bool plain = encoding == MediaEncoding::Plain;
  const std::uint64_t declared = info->declared_size;
  // Under MaybeZstd the declared size may be that of the compressed bytes, so it cannot bound the
  // decoded file.
  if (plain) {
    if (auto refused = budget.refuses_declared(declared)) return left_out(*refused);
  }
  auto writer = dir.start_file();
  if (!writer) return left_out(MediaLeftOut::NotSaved, writer.error().message());

  std::uint64_t size = 0;
  std::optional<MediaLeftOut> refused;
  std::string write_fault;
  MediaContent content(!plain, [&](std::string_view bytes) {
    // The differences cannot wrap, since size never passes the limit it is taken from: with 100
    // declared and 90 written, a chunk of 20 exceeds the 10 left and is refused whole.
    if (plain && bytes.size() > declared - size) {
      refused = MediaLeftOut::LargerThanDeclared;
    } else if (bytes.size() > budget.per_file() - size) {
      refused = MediaLeftOut::TooLarge;
    } else if (!budget.spend(bytes.size())) {
      refused = MediaLeftOut::OverBudget;
    }
    if (refused) return false;
    // Counted before the write, so the bytes of a failed write are refunded too.
    size += bytes.size();
    if (auto written = writer->write(bytes); !written) {
      write_fault = written.error().message();
      return false;
    }
    return true;
  });
  auto read = zip.read(index, [&](std::string_view chunk) { return content.feed(chunk); });
  // Nothing of a file that is not copied stays: the writer's temporary file
  // goes with it, and its bytes go back to the budget.
  auto abandoned = [&](MediaLeftOut why, std::string fault) {
    budget.refund(size);
    return left_out(why, std::move(fault));
  };
  // The sink's own reasons are tested first, because a stop there also makes feed() return false;
  // after them, a stopped read means a decoding fault.
  if (refused) return abandoned(*refused, {});
  if (!write_fault.empty()) return abandoned(MediaLeftOut::NotSaved, write_fault);
  if (!read) return abandoned(MediaLeftOut::Damaged, read.error());
  if (!*read || !content.finish()) return abandoned(MediaLeftOut::Damaged, content.fault());
  auto placed = writer->commit(name);
  if (!placed) return abandoned(MediaLeftOut::NotSaved, placed.error().message());
  // The bytes stay spent even when commit() found an identical file and used that.
  return MediaCopy{std::nullopt, std::move(*placed), writer->created(), {}};
}

}  // namespace travik::packages
