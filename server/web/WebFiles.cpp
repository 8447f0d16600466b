#include "server/web/WebFiles.h"

#include <zlib.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

namespace server {
namespace {

constexpr std::size_t kSmallestWorthCompressing = 256;

bool acceptsGzip(std::string_view acceptEncoding) {
    // A plain token search: "gzip" listed with q=0 is not something browsers send.
    return acceptEncoding.find("gzip") != std::string_view::npos;
}

bool alreadyCompressed(const std::string& contentType) {
    return contentType.rfind("image/png", 0) == 0 || contentType.rfind("audio/ogg", 0) == 0;
}

std::string etagOf(const std::string& data) {
    // FNV-1a over the bytes and the length: changes whenever the file does.
    std::uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : data) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    std::ostringstream text;
    text << '"' << std::hex << hash << '-' << data.size() << '"';
    return text.str();
}

bool etagMatches(std::string_view ifNoneMatch, const std::string& etag) {
    if (ifNoneMatch == "*") return true;
    return ifNoneMatch.find(etag) != std::string_view::npos;
}

}  // namespace

std::string gzipCompress(std::string_view data) {
    z_stream stream{};
    // 15 window bits + 16: a gzip header and trailer around the deflate stream.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    std::string out(deflateBound(&stream, data.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return result == Z_STREAM_END ? out : std::string();
}

std::string WebFiles::contentTypeFor(const std::filesystem::path& file) {
    static const std::map<std::string, std::string> kTypes{
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".data", "application/octet-stream"},
        {".webmanifest", "application/manifest+json"},
        {".json", "application/json"},
        {".png", "image/png"},
        {".svg", "image/svg+xml"},
        {".css", "text/css; charset=utf-8"},
        {".ogg", "audio/ogg"},
        {".wav", "audio/wav"},
        {".txt", "text/plain; charset=utf-8"},
    };
    auto it = kTypes.find(file.extension().string());
    return it == kTypes.end() ? "application/octet-stream" : it->second;
}

WebFiles::WebFiles(const std::filesystem::path& root, std::string& error) {
    std::error_code failure;
    if (!std::filesystem::is_directory(root, failure)) {
        error = "the web game folder " + root.string() + " does not exist (build it with scripts/build-web)";
        return;
    }
    for (auto it = std::filesystem::recursive_directory_iterator(root, failure);
         !failure && it != std::filesystem::recursive_directory_iterator(); it.increment(failure)) {
        if (!it->is_regular_file(failure)) continue;
        std::ifstream in(it->path(), std::ios::binary);
        if (!in) {
            error = "cannot read " + it->path().string();
            return;
        }
        File file;
        file.plain.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        file.contentType = contentTypeFor(it->path());
        file.etag = etagOf(file.plain);
        // Icons are the only files a new build leaves alone; the rest is checked on each load.
        file.cacheControl = file.contentType == "image/png" ? "public, max-age=86400" : "no-cache";
        if (file.plain.size() >= kSmallestWorthCompressing && !alreadyCompressed(file.contentType)) {
            std::string packed = gzipCompress(file.plain);
            if (!packed.empty() && packed.size() < file.plain.size()) file.gzipped = std::move(packed);
        }
        std::string urlPath = "/" + std::filesystem::relative(it->path(), root).generic_string();
        files_.emplace(std::move(urlPath), std::move(file));
    }
    if (failure) error = "cannot list the web game folder " + root.string() + ": " + failure.message();
    else if (files_.find("/index.html") == files_.end())
        error = "the web game folder " + root.string() + " has no index.html";
}

std::optional<WebReply> WebFiles::serve(std::string_view path, std::string_view acceptEncoding,
                                        std::string_view ifNoneMatch) const {
    if (path == "/") path = "/index.html";
    auto it = files_.find(path);
    if (it == files_.end()) return std::nullopt;
    const File& file = it->second;
    WebReply reply;
    reply.contentType = file.contentType;
    reply.headers.emplace_back("Cache-Control", file.cacheControl);
    reply.headers.emplace_back("ETag", file.etag);
    if (!file.gzipped.empty()) reply.headers.emplace_back("Vary", "Accept-Encoding");
    if (!ifNoneMatch.empty() && etagMatches(ifNoneMatch, file.etag)) {
        reply.status = 304;
        return reply;
    }
    const bool gzip = !file.gzipped.empty() && acceptsGzip(acceptEncoding);
    if (gzip) reply.headers.emplace_back("Content-Encoding", "gzip");
    reply.body = gzip ? file.gzipped : file.plain;
    return reply;
}

std::uint64_t WebFiles::plainBytes() const {
    std::uint64_t total = 0;
    for (const auto& entry : files_) total += entry.second.plain.size();
    return total;
}

std::uint64_t WebFiles::transferBytes() const {
    std::uint64_t total = 0;
    for (const auto& entry : files_)
        total += entry.second.gzipped.empty() ? entry.second.plain.size() : entry.second.gzipped.size();
    return total;
}

}  // namespace server
