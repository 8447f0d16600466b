#include "server/web/WebFiles.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

namespace server {
namespace {

constexpr std::size_t kSmallestWorthCompressing = 256;
constexpr std::string_view kBrotliSuffix = ".br";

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

bool sameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] - 'A' + 'a') : b[i];
        if (x != y) return false;
    }
    return true;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// The weight of one Accept-Encoding element's parameters ("q=0.5"); 1 without one.
double weightOf(std::string_view parameters) {
    while (!parameters.empty()) {
        std::size_t semicolon = parameters.find(';');
        std::string_view parameter = trimmed(parameters.substr(0, semicolon));
        parameters = semicolon == std::string_view::npos ? std::string_view() : parameters.substr(semicolon + 1);
        if (parameter.size() >= 2 && (parameter[0] == 'q' || parameter[0] == 'Q') && parameter[1] == '=') {
            std::string_view value = trimmed(parameter.substr(2));
            double weight = 0.0;
            auto [end, failure] = std::from_chars(value.data(), value.data() + value.size(), weight);
            return failure == std::errc() && end == value.data() + value.size() ? weight : 0.0;
        }
    }
    return 1.0;
}

WebFiles::Copy makeCopy(std::string bytes) {
    WebFiles::Copy copy;
    copy.etag = etagOf(bytes);
    copy.bytes = std::make_shared<const std::string>(std::move(bytes));
    return copy;
}

bool readWhole(const std::filesystem::path& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Whether `path` (a file found under `root`) still lies under it once links are followed.
bool staysInside(const std::filesystem::path& path, const std::filesystem::path& canonicalRoot) {
    std::error_code failure;
    std::filesystem::path real = std::filesystem::canonical(path, failure);
    if (failure) return false;
    auto [rootEnd, realAt] = std::mismatch(canonicalRoot.begin(), canonicalRoot.end(), real.begin(), real.end());
    return rootEnd == canonicalRoot.end();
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
    const std::filesystem::path canonicalRoot = std::filesystem::canonical(root, failure);
    std::map<std::string, std::filesystem::path> found;  // by URL path
    for (auto it = std::filesystem::recursive_directory_iterator(root, failure);
         !failure && it != std::filesystem::recursive_directory_iterator(); it.increment(failure)) {
        if (!it->is_regular_file(failure) || !staysInside(it->path(), canonicalRoot)) continue;
        found.emplace("/" + it->path().lexically_relative(root).generic_string(), it->path());
    }
    if (failure) {
        error = "cannot list the web game folder " + root.string() + ": " + failure.message();
        return;
    }
    for (const auto& [urlPath, path] : found) {
        // FILE.br is the brotli copy of FILE, not a file of its own.
        if (urlPath.size() > kBrotliSuffix.size() && urlPath.ends_with(kBrotliSuffix) &&
            found.count(urlPath.substr(0, urlPath.size() - kBrotliSuffix.size())))
            continue;
        std::string plain;
        if (!readWhole(path, plain)) {
            error = "cannot read " + path.string();
            return;
        }
        File file;
        file.contentType = contentTypeFor(path);
        // Icons are the only files a new build leaves alone; the rest is checked on each load.
        file.cacheControl = file.contentType == "image/png" ? "public, max-age=86400" : "no-cache";
        if (plain.size() >= kSmallestWorthCompressing && !alreadyCompressed(file.contentType)) {
            std::string packed = gzipCompress(plain);
            if (!packed.empty() && packed.size() < plain.size()) file.gzipped = makeCopy(std::move(packed));
        }
        auto brotli = found.find(urlPath + std::string(kBrotliSuffix));
        if (brotli != found.end()) {
            std::string packed;
            if (!readWhole(brotli->second, packed)) {
                error = "cannot read " + brotli->second.string();
                return;
            }
            if (!packed.empty() && packed.size() < plain.size()) file.brotli = makeCopy(std::move(packed));
        }
        file.plain = makeCopy(std::move(plain));
        files_.emplace(urlPath, std::move(file));
    }
    if (files_.find("/index.html") == files_.end()) error = "the web game folder " + root.string() + " has no index.html";
}

std::optional<WebReply> WebFiles::serve(std::string_view path, std::string_view acceptEncoding,
                                        std::string_view ifNoneMatch) const {
    if (path == "/") path = "/index.html";
    auto it = files_.find(path);
    if (it == files_.end()) return std::nullopt;
    const File& file = it->second;
    const Copy* copy = &file.plain;
    const char* encoding = nullptr;
    if (file.brotli.bytes && acceptsCoding(acceptEncoding, "br")) {
        copy = &file.brotli;
        encoding = "br";
    } else if (file.gzipped.bytes && acceptsCoding(acceptEncoding, "gzip")) {
        copy = &file.gzipped;
        encoding = "gzip";
    }
    WebReply reply;
    reply.contentType = file.contentType;
    reply.headers.emplace_back("Cache-Control", file.cacheControl);
    reply.headers.emplace_back("ETag", copy->etag);
    if (file.gzipped.bytes || file.brotli.bytes) reply.headers.emplace_back("Vary", "Accept-Encoding");
    if (!ifNoneMatch.empty() && etagListMatches(ifNoneMatch, copy->etag)) {
        reply.status = 304;
        return reply;
    }
    if (encoding) reply.headers.emplace_back("Content-Encoding", encoding);
    reply.body = copy->bytes;
    return reply;
}

std::uint64_t WebFiles::plainBytes() const {
    std::uint64_t total = 0;
    for (const auto& entry : files_) total += entry.second.plain.bytes->size();
    return total;
}

std::uint64_t WebFiles::transferBytes() const {
    std::uint64_t total = 0;
    for (const auto& entry : files_) {
        const File& file = entry.second;
        const Copy& smallest = file.brotli.bytes ? file.brotli : file.gzipped.bytes ? file.gzipped : file.plain;
        total += smallest.bytes->size();
    }
    return total;
}

bool acceptsCoding(std::string_view acceptEncoding, std::string_view coding) {
    std::optional<double> named;
    std::optional<double> any;
    while (!acceptEncoding.empty()) {
        std::size_t comma = acceptEncoding.find(',');
        std::string_view element = acceptEncoding.substr(0, comma);
        acceptEncoding = comma == std::string_view::npos ? std::string_view() : acceptEncoding.substr(comma + 1);
        std::size_t semicolon = element.find(';');
        std::string_view token = trimmed(element.substr(0, semicolon));
        double weight = semicolon == std::string_view::npos ? 1.0 : weightOf(element.substr(semicolon + 1));
        if (sameLetters(token, coding)) named = weight;
        else if (token == "*") any = weight;
    }
    return named.value_or(any.value_or(0.0)) > 0.0;
}

bool etagListMatches(std::string_view ifNoneMatch, std::string_view etag) {
    if (trimmed(ifNoneMatch) == "*") return true;
    if (etag.starts_with("W/")) etag.remove_prefix(2);
    std::string_view rest = ifNoneMatch;
    bool matched = false;
    for (;;) {
        while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t' || rest.front() == ',')) rest.remove_prefix(1);
        if (rest.empty()) return matched;
        if (rest.starts_with("W/")) rest.remove_prefix(2);
        if (rest.empty() || rest.front() != '"') return false;
        std::size_t close = rest.find('"', 1);
        if (close == std::string_view::npos) return false;
        if (rest.substr(0, close + 1) == etag) matched = true;
        rest.remove_prefix(close + 1);
        // Between tags only white space and the comma.
        while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
        if (!rest.empty() && rest.front() != ',') return false;
    }
}

}  // namespace server
