#pragma once
// The components that one engine system advances every frame (animators, particle
// emitters), in the order they were enabled. Enabling adds one, disabling removes it.
#include <algorithm>
#include <vector>

#include "platform/Assert.hpp"
#include "platform/Ref.hpp"

namespace spin {

template <class T>
class StepList {
public:
    void add(T& item) {
        SPIN_ASSERT(std::find(items_.begin(), items_.end(), &item) == items_.end(),
                    "an item is added once: twice would step it twice a frame");
        items_.emplace_back(&item);
    }
    // Cleared in place, so that a removal inside step() does not shift the list under it.
    void remove(T& item) {
        for (auto& r : items_)
            if (r == &item) r.reset();
    }
    size_t count() const {
        return static_cast<size_t>(
            std::count_if(items_.begin(), items_.end(), [](auto& r) { return r != nullptr; }));
    }
    // Calls fn for each item; items added meanwhile wait for the next frame.
    template <class Fn>
    void step(Fn&& fn) {
        const size_t n = items_.size();
        for (size_t i = 0; i < n; ++i)
            if (T* item = items_[i].get()) fn(*item);
        std::erase_if(items_, [](const Ref<T>& r) { return r == nullptr; });
    }

private:
    std::vector<Ref<T>> items_;
};

}  // namespace spin
