/*
 * Builds account keys by splitting an address at its @, folding the local part through UTF-16 with
 * ICU, turning the domain into ASCII and joining the two again. The address is checked before the
 * split and the key after the join, because normalising can change what the first check saw. A
 * failed step gives no key, and addressKey then falls back to the spelling.
 */
#include "server/util/EmailKey.h"

#include "server/util/TextChecks.h"

#include <unicode/uidna.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>

#include <array>

namespace server {
namespace {

// ICU is called twice: first without a buffer, to learn the length, then to fill a string of just
// that size. Text that is not valid UTF-8 gives nothing.
std::optional<std::u16string> toUtf16(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8(nullptr, 0, &length, text.data(), static_cast<int32_t>(text.size()), &status);
    // The measuring call reports an overflow whenever there is text to write, so that one error is
    // expected.
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::nullopt;
    std::u16string wide(static_cast<std::size_t>(length), u'\0');
    // ICU functions do nothing when handed a failed status, so the overflow must be cleared before
    // the second call.
    status = U_ZERO_ERROR;
    u_strFromUTF8(wide.data(), length, nullptr, text.data(), static_cast<int32_t>(text.size()), &status);
    if (U_FAILURE(status)) return std::nullopt;
    return wide;
}

std::optional<std::string> toUtf8(const std::u16string& wide) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strToUTF8(nullptr, 0, &length, wide.data(), static_cast<int32_t>(wide.size()), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::nullopt;
    std::string text(static_cast<std::size_t>(length), '\0');
    status = U_ZERO_ERROR;
    u_strToUTF8(text.data(), length, nullptr, wide.data(), static_cast<int32_t>(wide.size()), &status);
    if (U_FAILURE(status)) return std::nullopt;
    return text;
}

std::optional<std::string> foldedLocalPart(std::string_view local) {
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* fold = unorm2_getNFKCCasefoldInstance(&status);
    std::optional<std::u16string> wide = toUtf16(local);
    if (U_FAILURE(status) || !wide) return std::nullopt;
    // Measured first because folding can change the length: "ß" becomes "ss". In the local part
    // those two are therefore one key, while the domain keeps them apart.
    int32_t length = unorm2_normalize(fold, wide->data(), static_cast<int32_t>(wide->size()), nullptr, 0, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::nullopt;
    std::u16string folded(static_cast<std::size_t>(length), u'\0');
    status = U_ZERO_ERROR;
    unorm2_normalize(fold, wide->data(), static_cast<int32_t>(wide->size()), folded.data(), length, &status);
    if (U_FAILURE(status)) return std::nullopt;
    return toUtf8(folded);
}

// UTS #46 processing without the transitional mappings (IDNA2008: "ß" stays a letter of its
// own), and without the hostname-only letter rules, which mail domains need not meet.
const UIDNA* domainRules() {
    // Opened on first use and shared until the program ends. If opening fails, the null stays and
    // every domain is refused.
    static UIDNA* const rules = [] {
        UErrorCode status = U_ZERO_ERROR;
        UIDNA* opened = uidna_openUTS46(UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_CHECK_BIDI, &status);
        return U_FAILURE(status) ? nullptr : opened;
    }();
    return rules;
}

std::optional<std::string> asciiDomain(std::string_view domain) {
    const UIDNA* rules = domainRules();
    if (!rules) return std::nullopt;
    std::array<char, 512> out{};
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = uidna_nameToASCII_UTF8(rules, domain.data(), static_cast<int32_t>(domain.size()), out.data(),
                                            static_cast<int32_t>(out.size()), &info, &status);
    // Faults in the name itself, such as a label over 63 bytes, are reported in info.errors while
    // `status` still says success, so both are checked.
    if (U_FAILURE(status) || info.errors != 0 || length <= 0) return std::nullopt;
    return std::string(out.data(), static_cast<std::size_t>(length));
}

}  // namespace

std::optional<std::string> emailKey(std::string_view email) {
    if (!isPlausibleEmail(email)) return std::nullopt;
    std::size_t at = email.rfind('@');
    std::optional<std::string> local = foldedLocalPart(email.substr(0, at));
    std::optional<std::string> domain = asciiDomain(email.substr(at + 1));
    if (!local || !domain) return std::nullopt;
    std::string key = *local + "@" + *domain;
    // Folding can bring in a forbidden sign (a full-width comma becomes ",") or leave nothing
    // before the @ when that part held only invisible characters.
    if (!isPlausibleEmail(key)) return std::nullopt;
    return key;
}

std::optional<std::string> asciiDomainOf(std::string_view domain) { return asciiDomain(domain); }

std::string spellingKey(std::string_view email) { return "spelling " + lowerAscii(email); }

std::string addressKey(std::string_view email) {
    std::optional<std::string> key = emailKey(email);
    return key ? *key : spellingKey(email);
}

}  // namespace server
