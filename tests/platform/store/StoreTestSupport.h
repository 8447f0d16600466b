#pragma once
// The shared test support under the names the store tests use.

#include "tests/support/FileText.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace store_test {

class TempFolder : public test_support::TempDir {
public:
    TempFolder() : TempDir("crateline-store") {}
};

using test_support::LogCapture;
using test_support::readFile;
using test_support::writeFile;

}  // namespace store_test
