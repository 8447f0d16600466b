#pragma once
// Safe references to scene objects and components. A Ref turns null once the object it
// names has been deleted (at the end of the frame in which it was destroyed), so game code
// may keep references across frames without dangling.

#include <memory>

namespace platform {

// Base of everything a Ref can point at: holds the token whose expiry Refs observe.
class Lifetime {
public:
    Lifetime() : token_(std::make_shared<char>(0)) {}
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;
    virtual ~Lifetime() = default;

    std::weak_ptr<char> lifeToken() const { return token_; }

protected:
    // Called first thing by a destructor so that Refs are null during teardown.
    void expireRefs() { token_.reset(); }

private:
    std::shared_ptr<char> token_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* object) : ptr_(object) {  // implicit on purpose: `Ref<GameObject> r = obj;`
        if (object) token_ = object->lifeToken();
    }

    T* get() const { return token_.expired() ? nullptr : ptr_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<char> token_;
};

}  // namespace platform
