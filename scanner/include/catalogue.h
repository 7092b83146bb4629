#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vazere {

// What a scan shows: the folders of AI assistants, node_modules folders, or every category.
enum class ScanMode { ai, npm, all };

// The mode named `name` as the command line writes it ("ai", "npm" or "all"), or nothing.
std::optional<ScanMode> parse_scan_mode(std::string_view name);
// The mode's name as the command line and the activity log write it.
std::string_view scan_mode_name(ScanMode mode);

// Everything the program knows of a category: adding one is adding its record here.
struct Category {
    std::string name;
    std::vector<std::string> patterns; // prefixes of the directory names it matches
    ScanMode mode = ScanMode::ai;      // the scan mode that shows it: ai or npm
    std::uint32_t badge_colour = 0;    // 0xRRGGBB
    // A find of it directly in the home is a tool's own settings folder, which the window warns
    // can sign the user out of the tool; a node_modules there is only a stray install.
    bool settings_in_home = false;
};

// In match order (the first category with a matching prefix wins), which is also the order of
// each mode's categories and of the window's filters.
inline const std::vector<Category> CATEGORIES{
    {.name = "Gemini",
     .patterns = {".gemini"},
     .mode = ScanMode::ai,
     .badge_colour = 0x1a73e8,
     .settings_in_home = true},
    {.name = "Claude",
     .patterns = {".claude", ".anthropic"},
     .mode = ScanMode::ai,
     .badge_colour = 0xd97757,
     .settings_in_home = true},
    {.name = "IDE Agents",
     .patterns = {".cursor", ".windsurf", ".codeium", ".cody", ".tabnine", ".supermaven", ".blackbox",
                  ".amazon-codewhisperer", ".trae"},
     .mode = ScanMode::ai,
     .badge_colour = 0x7c4dff,
     .settings_in_home = true},
    {.name = "Other Tools",
     .patterns = {".openai", ".continue", ".roo-code", ".cline", ".gh-copilot", ".github-copilot",
                  "vezovi-dodazadore"},
     .mode = ScanMode::ai,
     .badge_colour = 0x546e7a,
     .settings_in_home = true},
    {.name = "Node Modules",
     .patterns = {"node_modules"},
     .mode = ScanMode::npm,
     .badge_colour = 0x2e7d32,
     .settings_in_home = false},
};

// A category's place in CATEGORIES: what a find carries to tell its category.
using CategoryIndex = std::uint8_t;

// The name of the category at `index` in CATEGORIES.
const std::string& category_name(CategoryIndex index);

// The place in CATEGORIES of the category named `name`, or nothing.
std::optional<CategoryIndex> category_index(std::string_view name);

// The first category with a pattern that `name` begins with, or nothing.
std::optional<CategoryIndex> category_matching(std::string_view name);

// The record named `name`, or nullptr.
const Category* find_category(std::string_view name);

// The names of the categories a scan mode shows, in catalogue order; every one for ScanMode::all.
const std::vector<std::string>& mode_categories(ScanMode mode);

} // namespace vazere
