#pragma once
// The web game's files, served at / beside the API: every file of the built game folder is
// read once at start-up and kept in memory with a gzip copy where that is smaller, and the
// brotli copy the build leaves beside it (FILE.br), so a request costs no disk access and no
// compression. Each copy exists once: every reply of it shares it, however many clients
// read it at once. Independent of the HTTP layer: a route asks serve() and turns the reply
// into its own.
//
// Only files that were in the folder at start-up exist ("/" is index.html), so no path can
// reach outside it; a symbolic link that leads out of the folder is left out. Every reply
// has an ETag, one per encoding; the game's files keep their names from build to build, so
// they are revalidated on each load ("no-cache": a 304 costs one round trip) and the service
// worker keeps them for offline play.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server {

struct WebReply {
    int status = 200;  // 200, or 304 when the browser's copy is current
    std::string contentType;
    std::shared_ptr<const std::string> body;  // shared with every reply of the file; null for 304
    std::vector<std::pair<std::string, std::string>> headers;  // Cache-Control, ETag, Content-Encoding, Vary
};

class WebFiles {
public:
    // Reads the folder; a missing or empty folder gives an error message in `error`.
    WebFiles(const std::filesystem::path& root, std::string& error);

    // Nothing for a path that names no file (the caller answers 404). `acceptEncoding` and
    // `ifNoneMatch` are the request's headers of those names, empty when absent.
    std::optional<WebReply> serve(std::string_view path, std::string_view acceptEncoding,
                                  std::string_view ifNoneMatch) const;

    std::size_t fileCount() const { return files_.size(); }
    // Bytes of the plain files and of what a browser that takes brotli and gzip receives.
    std::uint64_t plainBytes() const;
    std::uint64_t transferBytes() const;

    static std::string contentTypeFor(const std::filesystem::path& file);

    // One encoding of a file, shared by every reply of it.
    struct Copy {
        std::shared_ptr<const std::string> bytes;  // null when the file has no such copy
        std::string etag;
    };

private:
    struct File {
        std::string contentType;
        std::string cacheControl;
        Copy plain;
        Copy gzipped;  // when compression pays
        Copy brotli;   // when the build left a smaller FILE.br
    };
    std::map<std::string, File, std::less<>> files_;  // by URL path, "/index.html"
};

// gzip of `data` at the best compression; empty when zlib fails.
std::string gzipCompress(std::string_view data);

// Whether an Accept-Encoding header takes `coding` ("gzip", "br"): listed, or under "*",
// with a weight above 0.
bool acceptsCoding(std::string_view acceptEncoding, std::string_view coding);

// Whether an If-None-Match header names `etag` (or is "*"): whole entity tags, weak ones
// (W/"...") matching their strong twin; a malformed list matches nothing.
bool etagListMatches(std::string_view ifNoneMatch, std::string_view etag);

}  // namespace server
