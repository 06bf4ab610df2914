#pragma once
// One description of a plain record's fields, shared by every encoder: the JSON records of the server
// protocol and the binary record files. A record lists its public fields once, in declaration order:
//
//     struct TimerItem { int32_t id = -1; float remainSeconds = 0; };
//     MW_FIELDS(TimerItem, id, remainSeconds)
//
// Put the macro in the record's own namespace, after the struct; it defines two functions found by
// argument-dependent lookup: MwVisitFields(record, visitor) calls visitor("id", record.id) for each field
// in order, and MwRecordName(const TimerItem*) gives "TimerItem" (the name the record files store).
// A record that needs a hand-written mapping can define the same two functions itself.
#include <concepts>
#include <string_view>
#include <type_traits>

#define MW_FIELDS_PARENS ()
#define MW_FIELDS_EXPAND(...) MW_FIELDS_EXPAND3(MW_FIELDS_EXPAND3(MW_FIELDS_EXPAND3(MW_FIELDS_EXPAND3(__VA_ARGS__))))
#define MW_FIELDS_EXPAND3(...) MW_FIELDS_EXPAND2(MW_FIELDS_EXPAND2(MW_FIELDS_EXPAND2(MW_FIELDS_EXPAND2(__VA_ARGS__))))
#define MW_FIELDS_EXPAND2(...) MW_FIELDS_EXPAND1(MW_FIELDS_EXPAND1(MW_FIELDS_EXPAND1(MW_FIELDS_EXPAND1(__VA_ARGS__))))
#define MW_FIELDS_EXPAND1(...) __VA_ARGS__
#define MW_FIELDS_FOR_EACH(macro, ...) __VA_OPT__(MW_FIELDS_EXPAND(MW_FIELDS_FOR_EACH_STEP(macro, __VA_ARGS__)))
#define MW_FIELDS_FOR_EACH_STEP(macro, a1, ...) \
    macro(a1) __VA_OPT__(MW_FIELDS_FOR_EACH_AGAIN MW_FIELDS_PARENS(macro, __VA_ARGS__))
#define MW_FIELDS_FOR_EACH_AGAIN() MW_FIELDS_FOR_EACH_STEP
#define MW_FIELDS_VISIT_ONE(field) visitor(#field, record.field);

// Self is the record type, possibly const; the visitor sees const fields when the record is const.
#define MW_FIELDS(Type, ...)                                                                  \
    template <class MwSelf, class MwVisitor>                                                  \
        requires std::is_same_v<std::remove_const_t<MwSelf>, Type>                            \
    inline void MwVisitFields(MwSelf& record, MwVisitor&& visitor) {                          \
        MW_FIELDS_FOR_EACH(MW_FIELDS_VISIT_ONE, __VA_ARGS__)                                  \
        (void)record;                                                                         \
        (void)visitor;                                                                        \
    }                                                                                         \
    inline constexpr std::string_view MwRecordName(const Type*) { return #Type; }

// A record with no fields (written "{}" in JSON).
#define MW_FIELDS_EMPTY(Type)                                                                 \
    template <class MwSelf, class MwVisitor>                                                  \
        requires std::is_same_v<std::remove_const_t<MwSelf>, Type>                            \
    inline void MwVisitFields(MwSelf&, MwVisitor&&) {}                                        \
    inline constexpr std::string_view MwRecordName(const Type*) { return #Type; }

namespace mw::fields {

struct ProbeVisitor {
    template <class T>
    void operator()(std::string_view, T&) {}
};

// True for a type that described its fields with MW_FIELDS (or by hand).
template <class T>
concept Record = requires(T& t) {
    MwVisitFields(t, ProbeVisitor{});
    { MwRecordName(static_cast<const T*>(nullptr)) } -> std::convertible_to<std::string_view>;
};

template <Record T>
constexpr std::string_view RecordName() {
    return MwRecordName(static_cast<const T*>(nullptr));
}

}  // namespace mw::fields
