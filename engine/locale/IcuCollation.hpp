#pragma once
// Collation through ICU: one collator a locale, made on first use and kept.
#include <memory>

#include "platform/Collation.hpp"

namespace spin {

class Log;

class IcuCollation final : public Collation {
public:
    explicit IcuCollation(Log& log);
    ~IcuCollation() override;

    std::string sortKey(std::string_view locale, std::string_view text) override;
    bool contains(std::string_view text, std::string_view query) override;

private:
    struct Collators;
    std::unique_ptr<Collators> collators_;
};

}  // namespace spin
