#pragma once
// A component's fields, declared once, beside them, as a table that everything naming them
// from outside reads:
//
//   class Group final : public Component {
//   public:
//       float alpha = 1.0f;
//       bool interactable = true;
//
//       static void fields(auto& t) {
//           t.field("alpha", &Group::alpha).within(0, 1);
//           t.field("interactable", &Group::interactable);
//       }
//   };
//
//   template files  declareComponent<Group>(assets, "Group") lets a file name the type; each
//                   field is read under its name with its type and bounds. A wrong type, a
//                   value out of bounds or a field the table lacks is reported with the file
//                   and the JSON pointer (Fields.hpp) and the field keeps its default. A field
//                   the file leaves out keeps its default too; where that default lies out of
//                   bounds (a budget that a stage must give), its absence is reported.
//   dumps           a table that calls dumped() shows its fields, in the order declared, in
//                   "dump scene" and "dump state"; shown() rows are state of the running game,
//                   for the dumps only, never read from a file
//   stage checks    refuse every stage that the reader reported a problem for, so the checker
//                   and the game refuse the same files with the same messages
//
// Row kinds, run in the order declared:
//   field(name, &C::member)          a member, of C or of a base of C
//   field(name, &C::get, &C::set)    the same through a getter and a setter
//   setter(name, fn)                 only a setter (a file's instruction such as "stretch"),
//                                    read when the file gives it, never shown
//   objects(name, add)               a list of objects, each read by its own type's table and
//                                    handed to add(component, object, its fields)
//   reference(name, &C::ref, what)   another object of the same copy, by path (Fields.hpp)
//   check(fn)                        a rule across fields, which may report
//   shown(name, &C::member or fn)    for the dumps only
// Options of a field: within(lo, hi[, unit]) for numbers and every part of a pair or a list,
// count(lo, hi, noun) for the length of a list or a text, names({...}) for an enumeration,
// rule(ok, message) for anything else.
//
// `fields` is a template (auto&), so a component's header needs nothing of this one; the
// table is built once per type, when the type is declared.
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/Assets.hpp"
#include "platform/FieldValues.hpp"
#include "platform/Fields.hpp"
#include "platform/SceneObject.hpp"

namespace spin {

template <class C>
class FieldTable {
public:
    class Row {
    public:
        explicit Row(std::string name) : name_(std::move(name)) {}
        virtual ~Row() = default;
        virtual void read(C&, const Fields&) const {}
        virtual void write(const C&, FieldWriter&) const {}

    protected:
        std::string name_;
    };

    template <class T>
    class Field final : public Row {
    public:
        Field(std::string name, std::function<T(const C&)> get, std::function<void(C&, T)> set)
            : Row(std::move(name)), get_(std::move(get)), set_(std::move(set)) {}

        Field& within(double lo, double hi, std::string unit = "") {
            bounds_ = {true, lo, hi, std::move(unit)};
            return *this;
        }
        Field& count(size_t lo, size_t hi, std::string noun) {
            count_ = {true, lo, hi, std::move(noun)};
            return *this;
        }
        Field& names(std::initializer_list<std::pair<const char*, T>> names) {
            names_.assign(names.begin(), names.end());
            return *this;
        }
        template <size_t N>
        Field& names(const std::pair<const char*, T> (&names)[N]) {
            names_.assign(std::begin(names), std::end(names));
            return *this;
        }
        Field& rule(std::function<bool(const T&)> ok, std::string message) {
            rule_ = std::move(ok);
            ruleMessage_ = std::move(message);
            return *this;
        }
        // Shown in dumps only when the table is dumped (the default for fields).
        Field& dumped(bool shown) {
            dumped_ = shown;
            return *this;
        }

        void read(C& c, const Fields& f) const override {
            if (!set_) return;  // shown only: a file cannot give it
            const bool present = f.has(this->name_);
            if (!present && !(get_ && bounds_.set)) return;
            T v = get_ ? get_(c) : T{};
            if (present) decode(f, v);
            if (!acceptable(f, v) || !present) return;
            set_(c, std::move(v));
        }
        void write(const C& c, FieldWriter& out) const override {
            if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, float> || std::is_same_v<T, bool> ||
                          std::is_same_v<T, std::string>)
                if (get_ && dumped_) out.field(this->name_, get_(c));
        }

    private:
        void decode(const Fields& f, T& v) const {
            if constexpr (std::is_enum_v<T>) {
                const std::string got = f.text(this->name_, "");
                std::string list;
                for (size_t i = 0; i < names_.size(); ++i) {
                    if (got == names_[i].first) {
                        v = names_[i].second;
                        return;
                    }
                    if (i > 0) list += i + 1 == names_.size() ? " or " : ", ";
                    list += names_[i].first;
                }
                f.fieldError(this->name_, "must be " + list + "; using its default");
            } else {
                fieldio::read(f, this->name_, v);
            }
        }
        // Reports the first thing wrong with `v`.
        bool acceptable(const Fields& f, const T& v) const {
            if constexpr (requires { fieldio::parts(v); }) {
                if (bounds_.set)
                    for (double part : fieldio::parts(v))
                        if (!(part >= bounds_.lo && part <= bounds_.hi)) {
                            const bool single = std::is_arithmetic_v<T>;
                            f.fieldError(this->name_,
                                         (single ? "is " : "holds ") + fieldio::show(part) +
                                             (single ? "; it must be from " : "; each value must be from ") +
                                             fieldio::show(bounds_.lo) + " to " + fieldio::show(bounds_.hi) +
                                             bounds_.unit);
                            return false;
                        }
            }
            if constexpr (requires { fieldio::length(v); }) {
                const size_t n = fieldio::length(v);
                if (count_.set && (n < count_.lo || n > count_.hi)) {
                    const std::string most = std::to_string(count_.hi);
                    f.fieldError(this->name_,
                                 "has " + std::to_string(n) + " " + count_.noun +
                                     (count_.lo == 0 ? "; it may have at most " + most
                                                     : "; it must have from " + std::to_string(count_.lo) +
                                                           " to " + most));
                    return false;
                }
            }
            if (rule_ && !rule_(v)) {
                f.fieldError(this->name_, ruleMessage_);
                return false;
            }
            return true;
        }

        std::function<T(const C&)> get_;
        std::function<void(C&, T)> set_;
        struct {
            bool set = false;
            double lo = 0, hi = 0;
            std::string unit;
        } bounds_;
        struct {
            bool set = false;
            size_t lo = 0, hi = 0;
            std::string noun;
        } count_;
        std::vector<std::pair<const char*, T>> names_;
        std::function<bool(const T&)> rule_;
        std::string ruleMessage_;
        bool dumped_ = true;
    };

    // A member, of C or of a base of C.
    template <class T, class B>
    Field<T>& field(const char* name, T B::*member) {
        static_assert(std::is_base_of_v<B, C>, "field: a member of the component or of a base");
        auto get = [member](const C& c) { return c.*member; };
        auto set = [member](C& c, T v) { c.*member = std::move(v); };
        return add<T>(name, get, set);
    }
    // Through a getter and a setter.
    template <class T, class B, class S, class R>
    Field<std::remove_cvref_t<T>>& field(const char* name, T (B::*getter)() const, R (B::*setter)(S)) {
        static_assert(std::is_base_of_v<B, C>, "field: accessors of the component or of a base");
        using V = std::remove_cvref_t<T>;
        auto get = [getter](const C& c) { return V((c.*getter)()); };
        auto set = [setter](C& c, V v) { (c.*setter)(std::move(v)); };
        return add<V>(name, get, set);
    }
    // Only a setter (a member function, or a function of the component and the value): read
    // when the file gives it, never shown.
    template <class F>
    auto& setter(const char* name, F set) {
        using A = typename fieldio::Arg<F>::type;
        using T = std::conditional_t<std::is_same_v<A, std::string_view>, std::string, A>;
        if constexpr (std::is_member_function_pointer_v<F>)
            return add<T>(name, nullptr, [set](C& c, T v) { (c.*set)(A(v)); });
        else
            return add<T>(name, nullptr, std::function<void(C&, T)>(std::move(set)));
    }

    // A list of objects, each read by its own type's table and handed to
    // `add(component, object, its fields)`.
    template <class F>
    void objects(const char* name, F adder) {
        using S = typename fieldio::Arg<F>::type;
        std::function<void(C&, S&&, const Fields&)> add = std::move(adder);
        class Objects final : public Row {
        public:
            Objects(std::string n, std::function<void(C&, S&&, const Fields&)> a)
                : Row(std::move(n)), add_(std::move(a)) {
                S::fields(table_);
            }
            void read(C& c, const Fields& f) const override {
                for (const Fields* each : f.objects(this->name_)) {
                    S s{};
                    table_.read(s, *each);
                    add_(c, std::move(s), *each);
                }
            }

        private:
            FieldTable<S> table_;
            std::function<void(C&, S&&, const Fields&)> add_;
        };
        rows_.push_back(std::make_unique<Objects>(name, std::move(add)));
    }

    // Another object of the copy, by path; `what` is what it must have ("Image", "object").
    template <class T>
    void reference(const char* name, Ref<T> C::*member, const char* what) {
        class Reference final : public Row {
        public:
            Reference(std::string n, Ref<T> C::*m, const char* w) : Row(std::move(n)), member_(m), what_(w) {}
            void read(C& c, const Fields& f) const override {
                if (!f.has(this->name_)) return;
                f.reference(this->name_, what_, [owner = Ref<C>(&c), m = member_](SceneObject& o) {
                    T* found = nullptr;
                    if constexpr (std::is_same_v<T, SceneObject>)
                        found = &o;
                    else
                        found = o.get<T>();
                    if (C* held = owner.get()) held->*m = found;
                    return found != nullptr;
                });
            }

        private:
            Ref<T> C::*member_;
            const char* what_;
        };
        rows_.push_back(std::make_unique<Reference>(name, member, what));
    }

    // A rule across fields, run where it stands among the rows.
    void check(std::function<void(C&, const Fields&)> fn) {
        class Check final : public Row {
        public:
            explicit Check(std::function<void(C&, const Fields&)> f) : Row(""), fn_(std::move(f)) {}
            void read(C& c, const Fields& f) const override { fn_(c, f); }

        private:
            std::function<void(C&, const Fields&)> fn_;
        };
        rows_.push_back(std::make_unique<Check>(std::move(fn)));
    }

    // State for the dumps only: a member, or what `get` makes of the component.
    template <class G>
    void shown(const char* name, G get) {
        if constexpr (std::is_member_object_pointer_v<G>) {
            using V = std::remove_cvref_t<decltype(std::declval<const C&>().*get)>;
            auto member = [get](const C& c) { return c.*get; };
            add<V>(name, member, nullptr);
        } else {
            using V = std::remove_cvref_t<std::invoke_result_t<G, const C&>>;
            add<V>(name, std::function<V(const C&)>(get), nullptr);
        }
    }

    // The table's components appear in "dump scene" and "dump state".
    void dumped() { dumped_ = true; }
    bool isDumped() const { return dumped_; }

    void read(C& c, const Fields& f) const {
        for (auto& row : rows_) row->read(c, f);
    }
    void write(const C& c, FieldWriter& out) const {
        for (auto& row : rows_) row->write(c, out);
    }

private:
    template <class T>
    Field<T>& add(const char* name, std::function<T(const C&)> get, std::function<void(C&, T)> set) {
        auto row = std::make_unique<Field<T>>(name, std::move(get), std::move(set));
        Field<T>& ref = *row;
        rows_.push_back(std::move(row));
        return ref;
    }

    std::vector<std::unique_ptr<Row>> rows_;
    bool dumped_ = false;
};

namespace fieldio {

template <class C>
std::shared_ptr<const FieldTable<C>> tableOf() {
    auto table = std::make_shared<FieldTable<C>>();
    C::fields(*table);
    return table;
}

template <class C>
void registerDump(Assets& assets, std::string type, std::shared_ptr<const FieldTable<C>> table) {
    auto dump = [table](const Component& c, FieldWriter& out) {
        table->write(static_cast<const C&>(c), out);
    };
    assets.registerDump(componentClass<C>(), std::move(type), dump);
}

}  // namespace fieldio

// Lets template files name the component type `type`, read by C's table; a dumped table also
// shows the type's components in the dumps under that name.
template <class C>
void declareComponent(Assets& assets, std::string type) {
    auto table = fieldio::tableOf<C>();
    assets.registerComponent(type, [table](SceneObject& o, const Fields& f) { table->read(*o.add<C>(), f); });
    if (table->isDumped()) fieldio::registerDump(assets, std::move(type), table);
}

// Only the dumps: a component that the game builds in code, never from a file.
template <class C>
void declareDumped(Assets& assets, std::string type) {
    fieldio::registerDump(assets, std::move(type), fieldio::tableOf<C>());
}

}  // namespace spin
