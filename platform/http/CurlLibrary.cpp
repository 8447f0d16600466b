/*
 * Loads libcurl at run time and hands out one shared table of its functions. The first call of
 * get() runs open(), which binds the symbols by name and then initialises the library. The
 * outcome, good or bad, stays in one static Loaded, so a failed load is not tried again.
 */
#include "platform/http/CurlLibrary.h"

#include "platform/dynamic/SharedLibrary.h"

namespace platform {
namespace {

using shared_library::bind;

struct Loaded {
    CurlLibrary library;
    std::string error;
    bool ok = false;
};

Loaded open() {
    Loaded loaded;
    void* handle = shared_library::open("libcurl.so.4", loaded.error);
    if (!handle) return loaded;
    CurlLibrary& c = loaded.library;
    std::string& e = loaded.error;
    // The chain stops at the first symbol that does not bind; ok is then still false, so get()
    // never hands out a half-filled table.
    if (!bind(handle, "curl_global_init", c.global_init, e) || !bind(handle, "curl_easy_init", c.easy_init, e) ||
        !bind(handle, "curl_easy_setopt", c.easy_setopt, e) || !bind(handle, "curl_easy_getinfo", c.easy_getinfo, e) ||
        !bind(handle, "curl_easy_cleanup", c.easy_cleanup, e) || !bind(handle, "curl_easy_strerror", c.easy_strerror, e) ||
        !bind(handle, "curl_multi_init", c.multi_init, e) || !bind(handle, "curl_multi_add_handle", c.multi_add_handle, e) ||
        !bind(handle, "curl_multi_remove_handle", c.multi_remove_handle, e) ||
        !bind(handle, "curl_multi_perform", c.multi_perform, e) ||
        !bind(handle, "curl_multi_info_read", c.multi_info_read, e) ||
        !bind(handle, "curl_multi_cleanup", c.multi_cleanup, e) || !bind(handle, "curl_slist_append", c.slist_append, e) ||
        !bind(handle, "curl_slist_free_all", c.slist_free_all, e))
        return loaded;
    // Called through the table, so it has to follow the binds.
    if (c.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        loaded.error = "libcurl did not initialise";
        return loaded;
    }
    loaded.ok = true;
    return loaded;
}

}  // namespace

const CurlLibrary* CurlLibrary::get(std::string& error) {
    static const Loaded loaded = open();  // thread-safe, once
    error = loaded.error;
    return loaded.ok ? &loaded.library : nullptr;
}

}  // namespace platform
