/*
 * Turns a card's image reference into a data URL, or into nothing on any failure. Data URLs for
 * images pass through, https references are fetched, and the rest are read from the media folder.
 * A fetch resolves the host first, checks every address, then connects to the first of them and
 * confirms before sending the request that the connection went there. Size limits apply to the
 * bytes while they arrive and again to the finished URL.
 */
#include "core/ai/vision_image.h"

#include <curl/curl.h>
#include <netdb.h>
#include <sodium.h>
#include <sys/socket.h>

#include <algorithm>
#include <memory>
#include <mutex>

#include "core/ai/public_address.h"
#include "core/ai/text_util.h"
#include "core/ai/vision.h"
#include "core/store/types/media_file_name.h"

namespace travik::ai {
namespace {

struct CurlUrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct CurlEasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct CurlListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// Lets several threads load their first image at once: one runs the global set-up and the others
// wait for it.
void init_curl_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct UrlParts {
  std::string host;  // without brackets
  std::string port;
};

std::optional<std::string> url_part(CURLU* url, CURLUPart part, unsigned flags = 0) {
  char* value = nullptr;
  if (curl_url_get(url, part, &value, flags) != CURLUE_OK || value == nullptr) return std::nullopt;
  std::string text(value);
  curl_free(value);
  return text;
}

std::optional<UrlParts> parse_https_url(const std::string& url) {
  std::unique_ptr<CURLU, CurlUrlDeleter> handle(curl_url());
  if (!handle || curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return std::nullopt;
  auto scheme = url_part(handle.get(), CURLUPART_SCHEME);
  auto host = url_part(handle.get(), CURLUPART_HOST);
  // The flag fills in the scheme's default, so an https URL without a port gives "443".
  auto port = url_part(handle.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
  if (!scheme || *scheme != "https" || !host || host->empty() || !port) return std::nullopt;
  // A URL writes an IPv6 host in brackets, but the resolver takes the bare address.
  if (host->front() == '[' && host->back() == ']') *host = host->substr(1, host->size() - 2);
  return UrlParts{*host, *port};
}

// Shared by both curl callbacks through a plain pointer, so it must outlive curl_easy_perform.
struct Transfer {
  std::string body;
  std::size_t max_bytes = 0;
  std::string pinned;
  bool over_limit = false;
};

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const std::size_t length = size * count;
  // Checked before appending, so the body never grows past the limit. With a limit of 100 and 90
  // held, 10 more bytes fit and 20 end the transfer.
  if (transfer->body.size() + length > transfer->max_bytes) {
    transfer->over_limit = true;
    return 0;  // stops the transfer
  }
  transfer->body.append(data, length);
  return length;
}

// Refuses the request when the connection went anywhere but the checked
// address (a name curl resolved on its own, for example).
int before_request(void* user, char* primary_ip, char*, int, int) {
  const auto* transfer = static_cast<const Transfer*>(user);
  // A comparison of texts: the pinned address must be written just as curl writes it, which the
  // numeric form from resolve_host_addresses is meant for.
  return transfer->pinned == primary_ip ? CURL_PREREQFUNC_OK : CURL_PREREQFUNC_ABORT;
}

std::optional<std::string> load_web_image(const std::string& url, const AddressResolver& resolve) {
  const auto parts = parse_https_url(url);
  if (!parts) return std::nullopt;
  const std::vector<std::string> addresses = resolve(parts->host, parts->port);
  if (addresses.empty()) return std::nullopt;
  // One address that is not public refuses the whole host, even though only the first is used.
  for (const std::string& address : addresses) {
    if (!is_public_address_text(address)) return std::nullopt;
  }
  // Passes on the address just checked. Looking the name up again could give a different one.
  auto image = fetch_image_pinned(url, addresses.front(), kMaxVisionImageBytes, kVisionFetchTimeout);
  if (!image) return std::nullopt;
  const auto mime = fetched_image_mime(image->content_type, url);
  if (!mime) return std::nullopt;
  return image_data_url(image->bytes, *mime);
}

// The media folder's name for a card's reference: without a leading
// "/media/" and percent-decoded.
std::string media_file_name(std::string_view reference) {
  constexpr std::string_view kPrefix = "/media/";
  if (reference.starts_with(kPrefix)) reference.remove_prefix(kPrefix.size());
  return percent_decode_media_ref(reference);
}

}  // namespace

std::vector<std::string> resolve_host_addresses(const std::string& host, const std::string& port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  // Without a socket type, getaddrinfo would list the same address once for each type.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0) return {};
  std::vector<std::string> addresses;
  for (addrinfo* at = found; at != nullptr; at = at->ai_next) {
    char text[NI_MAXHOST];
    // NI_NUMERICHOST gives the address in digits instead of looking up a name for it.
    if (getnameinfo(at->ai_addr, at->ai_addrlen, text, sizeof text, nullptr, 0, NI_NUMERICHOST) == 0) {
      addresses.emplace_back(text);
    }
  }
  freeaddrinfo(found);
  return addresses;
}

std::optional<FetchedImage> fetch_image_pinned(const std::string& url, const std::string& address,
                                               std::size_t max_bytes, std::chrono::milliseconds timeout,
                                               const char* protocols) {
  init_curl_once();
  std::unique_ptr<CURLU, CurlUrlDeleter> parsed(curl_url());
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return std::nullopt;
  auto host = url_part(parsed.get(), CURLUPART_HOST);
  auto port = url_part(parsed.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
  if (!host || !port) return std::nullopt;
  const bool v6 = address.find(':') != std::string::npos;
  // The entry reads host:port:address, with an IPv6 address in brackets because of its own colons.
  // Host and port must match the URL's, or curl would ignore the entry and resolve the name
  // itself.
  std::unique_ptr<curl_slist, CurlListDeleter> pin(
      curl_slist_append(nullptr, (*host + ":" + *port + ":" + (v6 ? "[" + address + "]" : address)).c_str()));
  std::unique_ptr<CURL, CurlEasyDeleter> easy(curl_easy_init());
  if (!easy || !pin) return std::nullopt;
  Transfer transfer;
  transfer.max_bytes = max_bytes;
  transfer.pinned = address;
  CURL* e = easy.get();
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, protocols);
  // A redirect could lead to a host whose addresses nobody checked. Its 3xx status is turned down
  // below.
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  // Bypasses any proxy set in the environment; through one, the peer would be the proxy and not
  // the pinned address.
  curl_easy_setopt(e, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(e, CURLOPT_RESOLVE, pin.get());
  curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, before_request);
  curl_easy_setopt(e, CURLOPT_PREREQDATA, &transfer);
  // Stops early when the server announces too large a size; on_body covers a size that is not
  // announced.
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(max_bytes));
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
  // Keeps curl from using signals for timeouts, which does not work well with several threads.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  if (curl_easy_perform(e) != CURLE_OK || transfer.over_limit) return std::nullopt;
  long status = 0;
  curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
  if (status < 200 || status > 299) return std::nullopt;
  char* content_type = nullptr;
  // Stays null when the server sent no type. The empty text then makes fetched_image_mime go by
  // the URL.
  curl_easy_getinfo(e, CURLINFO_CONTENT_TYPE, &content_type);
  return FetchedImage{std::move(transfer.body), content_type ? content_type : ""};
}

std::optional<std::string> fetched_image_mime(std::string_view content_type, std::string_view url) {
  // Cuts off parameters: "image/png; charset=x" becomes "image/png".
  const std::string type(trim_unicode_ws(content_type.substr(0, content_type.find(';'))));
  const bool visible =
      std::all_of(type.begin(), type.end(), [](char c) { return (c > 0x20 && c < 0x7f) || c == '\t'; });
  // The type goes into the data URL as it is, so one with spaces or control characters inside is
  // not used. An empty type passes the character test but fails the prefix.
  if (visible && type.starts_with("image/")) return type;
  // The query is cut off first, since "a.png?x=1" would otherwise have the extension "png?x=1".
  return mime_from_ext(url.substr(0, url.find_first_of("?#")));
}

std::optional<std::string> image_data_url(std::string_view bytes, std::string_view mime) {
  if (bytes.size() > kMaxVisionImageBytes) return std::nullopt;
  // Includes the terminating zero libsodium writes: 3 bytes need 4 characters and 1 more, so 5,
  // cut back to 4 below.
  const std::size_t encoded_size = sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  std::string encoded(encoded_size, '\0');
  sodium_bin2base64(encoded.data(), encoded.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  encoded.resize(encoded_size - 1);  // the terminating zero
  std::string url = "data:" + std::string(mime) + ";base64," + encoded;
  // The prefix and the growth by a third count here, so bytes within the first limit can still be
  // refused.
  if (url.size() > kMaxVisionDataUrlBytes) return std::nullopt;
  return url;
}

std::optional<std::string> load_vision_image(std::string_view reference, const std::filesystem::path& media_dir,
                                             const AddressResolver& resolve) {
  const std::string ref(trim_unicode_ws(reference));
  if (ref.empty()) return std::nullopt;
  if (ref.starts_with("data:")) {
    // Passed on unchanged; the payload is not decoded or checked.
    if (ref.starts_with("data:image/") && ref.size() <= kMaxVisionDataUrlBytes) return ref;
    return std::nullopt;
  }
  if (ref.starts_with("https://")) return load_web_image(ref, resolve);
  // Refused outright, so that it is not looked up as a file name below.
  if (ref.starts_with("http://")) return std::nullopt;
  // The name is percent-decoded before read_local checks it, so an encoded ".." is seen as one.
  auto local = read_local(media_dir, media_file_name(ref));
  if (!local) return std::nullopt;
  return image_data_url(local->bytes, local->mime);
}

}  // namespace travik::ai
