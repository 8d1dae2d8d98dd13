#pragma once

#include <functional>
#include <memory>

namespace tumblers {

// A two-way reference to a value its owner keeps: `get` reads the owner's value, `set` writes it.
// Controls read through it when they draw and write through it when the user acts; they keep no
// copy of their own.
template <class T>
struct Binding {
    std::function<T()> get;
    std::function<void(const T&)> set;

    T operator()() const { return get(); }

    // A binding to a value that the binding itself holds, for previews and tests.
    static Binding held(T initial)
    {
        auto value = std::make_shared<T>(std::move(initial));
        return {[value] { return *value; }, [value](const T& next) { *value = next; }};
    }
};

} // namespace tumblers
