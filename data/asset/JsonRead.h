#pragma once
// Reads plain records from JSON the way the data files are written: fields by name, unknown members
// ignored, a missing member keeps its default, a member of the wrong type fails the record with a message.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace mw::jsonread {

// Each returns false (and sets err) only when the member is there with the wrong type; integers must be
// whole numbers that fit 32 bits.
bool ReadField(const nlohmann::json& obj, std::string_view key, int32_t& out, std::string& err);
bool ReadField(const nlohmann::json& obj, std::string_view key, bool& out, std::string& err);
bool ReadField(const nlohmann::json& obj, std::string_view key, std::string& out, std::string& err);
bool ReadField(const nlohmann::json& obj, std::string_view key, std::vector<int32_t>& out, std::string& err);

bool AsInt32(const nlohmann::json& value, int32_t& out);

// Visitor for records that list their fields with VisitFields(visitor): visitor(name, field) per field.
// Stops at the first error.
class FieldReader {
public:
    explicit FieldReader(const nlohmann::json& obj) : obj_(obj) {}
    template <class T>
    void operator()(std::string_view key, T& field) {
        if (ok_) ok_ = ReadField(obj_, key, field, error_);
    }
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }

private:
    const nlohmann::json& obj_;
    bool ok_ = true;
    std::string error_;
};

}  // namespace mw::jsonread
