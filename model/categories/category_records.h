#pragma once
// The two category records the settings keep: a user's own category
// (`CustomCategory`) and a user's change to a category (`BuiltinEdit`), with
// the field tables that read and write both. A custom category's folder may
// be left out of an object but must stand in the array form.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "json/record_sink.h"
#include "model/categories/category.h"

namespace harvel::model {

struct CustomCategory {
    std::uint32_t id = 0;  // unique among the custom categories; the id of its key
    std::string name;      // shown as typed, never translated
    std::string types;     // as the user typed them
    std::optional<std::string> folder;

    Category key() const { return Category::custom(id); }
    bool operator==(const CustomCategory&) const = default;
};

struct BuiltinEdit {
    Category category;
    std::optional<std::string> name;   // shown instead of the built-in name
    std::optional<std::string> types;  // used instead of the shipped list
    bool deleted = false;

    bool operator==(const BuiltinEdit&) const = default;
};

}  // namespace harvel::model

namespace harvel::json {

template <>
struct RecordFields<model::CustomCategory> {
    using R = model::CustomCategory;
    static constexpr std::string_view name = "CustomCategory";
    static constexpr std::tuple fields{
        required_field<&R::id>("id"),
        required_field<&R::name>("name"),
        required_field<&R::types>("types"),
        undefaulted_field<&R::folder>("folder"),
    };
};

template <>
struct RecordFields<model::BuiltinEdit> {
    using R = model::BuiltinEdit;
    static constexpr std::string_view name = "BuiltinEdit";
    static constexpr std::tuple fields{
        required_field<&R::category>("category"),
        omitted_when_empty<&R::name>("name"),
        omitted_when_empty<&R::types>("types"),
        omitted_when_empty<&R::deleted>("deleted"),
    };
};

}  // namespace harvel::json
