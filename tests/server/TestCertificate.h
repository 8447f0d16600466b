#pragma once
// A self-signed certificate for 127.0.0.1, valid for an hour, for the TLS tests.

#include <filesystem>

namespace server_test {

// Writes the certificate and its private key as PEM files.
void writeCertificate(const std::filesystem::path& certificate, const std::filesystem::path& key);

}  // namespace server_test
