#pragma once
// Weak references to engine-owned things. The engine owns every scene object and component;
// game code keeps Ref<T> across frames and raw pointers only within the call it got them in.
// A destroyed thing reads as absent: get() returns nullptr, and the Ref compares equal to
// nullptr, from the moment the engine has carried out the destruction (end of frame).
#include <memory>

namespace spin {

class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object() = default;
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // False once the engine has carried out this object's destruction.
    bool alive() const { return alive_; }
    // True from the moment destruction was asked for until it is carried out.
    bool destroyPending() const { return destroyPending_; }

private:
    friend class EngineAccess;
    bool alive_ = true;
    bool destroyPending_ = false;
};

// The engine's own hold on a thing, as the lists it hands out carry it (an object's children
// and components, a scene's roots): read through it, never copy it. Hold on to one across
// frames with a Ref made from get().
template <class T>
class Owned {
public:
    Owned(Owned&&) noexcept = default;
    Owned& operator=(Owned&&) noexcept = default;
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;

    T* get() const { return held_.get(); }
    T* operator->() const { return held_.get(); }
    T& operator*() const { return *held_; }
    explicit operator bool() const { return static_cast<bool>(held_); }

private:
    friend class EngineAccess;
    explicit Owned(std::shared_ptr<T> held) : held_(std::move(held)) {}
    std::shared_ptr<T> held_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* raw) { reset(raw); }

    void reset(T* raw = nullptr) {
        raw_ = raw;
        object_ = raw ? static_cast<const Object*>(raw) : nullptr;
        if (raw)
            owner_ = object_->weak_from_this();
        else
            owner_.reset();
    }
    T* get() const {
        // One thread (the engine's) owns and frees everything, so a reference that has not
        // expired cannot lose its object during this call: no lock is needed to read it.
        if (!raw_ || owner_.expired()) return nullptr;
        return object_->alive() ? raw_ : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* other) const { return get() == other; }
    bool operator==(const Ref& other) const { return get() == other.get(); }

private:
    T* raw_ = nullptr;
    const Object* object_ = nullptr;
    std::weak_ptr<const Object> owner_;
};

}  // namespace spin
