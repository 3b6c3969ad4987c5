#pragma once

#include <cstddef>
#include <utility>

namespace eng {

// Base of every reference-counted engine object (nodes, actions, textures).
// A new object starts with no owner; the first Ptr that takes it owns it.
class RefCounted {
  public:
    RefCounted() = default;
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;

    void retain() const noexcept { ++refs_; }
    void release() const noexcept {
        if (--refs_ == 0) delete this;
    }
    int refCount() const noexcept { return refs_; }

  protected:
    virtual ~RefCounted() = default;

  private:
    mutable int refs_ = 0;
};

// Intrusive counted pointer. A raw pointer to a counted object can always be
// turned back into a Ptr, which is what lets a parent adopt `this`.
template <class T>
class Ptr {
  public:
    Ptr() noexcept = default;
    Ptr(std::nullptr_t) noexcept {}
    Ptr(T* p) noexcept : p_(p) {
        if (p_) p_->retain();
    }
    Ptr(const Ptr& o) noexcept : Ptr(o.p_) {}
    Ptr(Ptr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U>
    Ptr(const Ptr<U>& o) noexcept : Ptr(o.get()) {}
    template <class U>
    Ptr(Ptr<U>&& o) noexcept : p_(o.detach()) {}
    ~Ptr() {
        if (p_) p_->release();
    }

    Ptr& operator=(Ptr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }

    T* get() const noexcept { return p_; }
    T* operator->() const noexcept { return p_; }
    T& operator*() const noexcept { return *p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }
    operator T*() const noexcept { return p_; }

    // Gives up ownership without releasing; used by converting moves.
    T* detach() noexcept { return std::exchange(p_, nullptr); }

  private:
    T* p_ = nullptr;
};

// Allocates a counted object; the returned Ptr is its first owner.
template <class T, class... Args>
Ptr<T> makeRef(Args&&... args) {
    return Ptr<T>(new T(std::forward<Args>(args)...));
}

}  // namespace eng
