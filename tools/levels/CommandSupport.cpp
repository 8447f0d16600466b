#include "tools/levels/CommandSupport.h"

#include <iostream>

#include "tools/levels/Catalogue.h"

namespace leveltool::cli {

bool parseNumber(const std::string& text, long long& value) {
    if (text.empty() || text.size() > 18) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

std::optional<ValidationReport> loadValid(const std::string& path, bool wholeCatalogue) {
    std::string text, error;
    if (!readTextFile(path, text, error)) {
        std::cerr << "crateline_levels: " << error << '\n';
        return std::nullopt;
    }
    ValidationOptions options;
    if (!wholeCatalogue) {
        options.expectedLevels = parseCatalogue(text).lastLevelNumber;
        options.catalogueRules = false;
    }
    ValidationReport report = validateCatalogue(text, options);
    for (const Fault& fault : report.faults) std::cerr << formatFault(path, fault) << '\n';
    if (!report.ok()) {
        std::cerr << path << ": " << report.faults.size() << " fault(s); the catalogue is not valid\n";
        return std::nullopt;
    }
    return report;
}

bool readOptions(const std::vector<std::string>& args, std::vector<std::pair<std::string, long long*>> numbers,
                 std::vector<std::pair<std::string, std::string*>> texts) {
    for (std::size_t i = 0; i < args.size(); i += 2) {
        if (i + 1 >= args.size()) {
            std::cerr << "crateline_levels: " << args[i] << " needs a value\n";
            return false;
        }
        bool known = false;
        for (auto& [name, value] : numbers)
            if (args[i] == name) {
                known = true;
                if (!parseNumber(args[i + 1], *value)) {
                    std::cerr << "crateline_levels: '" << args[i + 1] << "' is not a number\n";
                    return false;
                }
            }
        for (auto& [name, value] : texts)
            if (args[i] == name) {
                known = true;
                *value = args[i + 1];
            }
        if (!known) {
            std::cerr << "crateline_levels: unknown option " << args[i] << "\n" << usage();
            return false;
        }
    }
    return true;
}

}  // namespace leveltool::cli
