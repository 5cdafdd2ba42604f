#pragma once
// A window (or part of one) that is made the first time it is needed. It reads like
// the plain pointer it stands for (`ventanas.Form8->mostrar()`), so the code that uses
// it does not change; only code that must not bring it into being asks siExiste().
#include <functional>

template <class T>
class Perezosa {
public:
    Perezosa() = default;
    Perezosa(std::nullptr_t) {}

    // How to make it; set by the owner before the first use.
    void alCrear(std::function<T*()> crear) { crear_ = std::move(crear); }
    // The object, made now if it was not yet.
    T* get() {
        if (!p_ && crear_)
            p_ = crear_();
        return p_;
    }
    T* operator->() { return get(); }
    T& operator*() { return *get(); }
    operator T*() { return get(); }
    // The object if it was made already, nullptr otherwise (never makes it).
    T* siExiste() const { return p_; }
    // Forgets the object (its owner destroyed it).
    void olvidar() { p_ = nullptr; }

private:
    T* p_ = nullptr;
    std::function<T*()> crear_;
};
