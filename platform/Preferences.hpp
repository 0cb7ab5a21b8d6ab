#pragma once
// The preference store: named 32-bit integers and texts that outlive the run.
//
// Writes are visible to every later read at once. flush() makes them durable at once; the
// store also commits by itself at the end of any frame that wrote and on quit, so a normal
// quit loses nothing and a crash loses at most the last frame's unflushed writes.
// A key holds one type at a time: writing a text over an integer replaces it.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace spin {

class Preferences {
public:
    // A stored value: a whole number or a text.
    using Value = std::variant<int32_t, std::string>;

    // What the game can have written under its keys (the game gives them: its catalogue of
    // keys and their ranges). The store puts every read and every exists() through them: a
    // value the game cannot have written reads as the nearest sound value, one of the wrong
    // type as absent, and the store says so in its log once, until the key is written again.
    // What is stored stays as it is until then.
    class Rules {
    public:
        struct Correction {
            std::optional<Value> value;  // what the key reads as; empty: as absent
            std::string holds;           // what the key can hold, for the log ("0 to 2")
        };
        virtual ~Rules() = default;
        // Nothing when `stored` is sound, or when `key` is none of the game's.
        virtual std::optional<Correction> correct(std::string_view key, const Value& stored) const = 0;
    };
    // `rules` must outlive the store; null: every value reads as it is stored.
    virtual void setRules(const Rules* rules) = 0;

    virtual ~Preferences() = default;

    int32_t readInt(std::string_view key) const { return readInt(key, 0); }
    virtual int32_t readInt(std::string_view key, int32_t fallback) const = 0;
    virtual void writeInt(std::string_view key, int32_t value) = 0;
    std::string readText(std::string_view key) const { return readText(key, ""); }
    virtual std::string readText(std::string_view key, std::string_view fallback) const = 0;
    virtual void writeText(std::string_view key, std::string_view value) = 0;
    virtual bool exists(std::string_view key) const = 0;
    virtual void remove(std::string_view key) = 0;
    virtual void flush() = 0;

    // False when nothing written this run will reach storage: the store could only be read
    // (not ours to write, written by a newer version of the game, damaged where it cannot be
    // replaced) or there is no usable file at all. Writes still work for the rest of the run.
    // problem() then says why, naming the file; it is empty while the store is writable.
    virtual bool writable() const { return true; }
    virtual std::string problem() const { return {}; }

    // Every key with its value, for tools and diagnostics; texts are marked as texts.
    struct Entry {
        std::string key;
        bool isText = false;
        int32_t number = 0;
        std::string text;
    };
    virtual void forEach(const std::function<void(const Entry&)>& fn) const = 0;
};

}  // namespace spin
