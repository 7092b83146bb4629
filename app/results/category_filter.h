#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace vazere {

// Which rows the list shows: every category's, or one category's.
class CategoryFilter {
public:
    // Every category's rows.
    CategoryFilter() = default;
    static CategoryFilter all() { return {}; }
    static CategoryFilter only(std::string category) { return CategoryFilter(std::move(category)); }

    bool shows_all() const { return category_.empty(); }
    // The category shown alone; empty when every one is.
    const std::string& category() const { return category_; }

    bool matches(std::string_view category) const { return shows_all() || category == category_; }

    bool operator==(const CategoryFilter&) const = default;

private:
    explicit CategoryFilter(std::string category) : category_(std::move(category)) {}

    std::string category_;
};

} // namespace vazere
