#pragma once
// Closures that carry work to another thread: a callback bound to its target together with up to
// three values copied when the closure is made.
//
//  - TMyAnonymousProcedure: the body of one worker thread (StartLoaderThread).
//  - TMySyncProcedure, TMySyncProcedure1<T>, TMySyncProcedure2<T1,T2>, TMySyncProcedure3<T1,T2,T3>:
//    a UI step that a worker hands to the UI thread and waits for (QueueSync).
//
// Closures are held only through a counted reference (TProc, TThreadProcedure); the release of the
// last reference destroys the closure and its copies of the values. The target and pointer values
// are borrowed, never freed. A target that is a QObject is watched: once it has been destroyed (a
// form that was closed) the closure is skipped instead of calling into freed memory. A closure made
// with a null pointer as target passes it on to its callback; a null QPointer is a form that is gone.
// Workers hand forms over as QPointer taken on the UI thread.

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

class IProcedure
{
  public:
    virtual ~IProcedure() = default;
    // Calls the callback with the target and the stored values; an exception of the callback
    // reaches the caller. Does nothing when the target was a QObject that no longer exists.
    virtual void Invoke() = 0;
    // True when the closure was made for a QObject target that has been destroyed since.
    virtual bool TargetGone() const = 0;
};

// Counted references: TProc for thread bodies, TThreadProcedure for UI steps.
using TProc = std::shared_ptr<IProcedure>;
using TThreadProcedure = std::shared_ptr<IProcedure>;

namespace closure_detail
{

// The borrowed target of a closure. A QObject target is held by QPointer so that its destruction is
// seen; any other target is a plain pointer.
template <class Target> class TargetRef
{
  public:
    static constexpr bool watched = std::is_base_of_v<QObject, Target>;

    explicit TargetRef(Target *target) : target_(target), given_(target != nullptr) {}
    // A form handed over as QPointer is always a given target: null means it has gone. Its pointer is
    // not read here: a worker makes closures while the UI thread may be destroying the form, and reading
    // it would cast an object that is half destroyed.
    template <class U = Target, std::enable_if_t<std::is_base_of_v<QObject, U>, int> = 0>
    explicit TargetRef(const QPointer<U> &target) : target_(target), given_(true)
    {
    }

    Target *get() const
    {
        if constexpr (watched)
            return target_.data();
        else
            return target_;
    }
    bool gone() const
    {
        if constexpr (watched)
            return given_ && target_.isNull();
        else
            return false;
    }

  private:
    std::conditional_t<watched, QPointer<Target>, Target *> target_;
    bool given_;
};

template <class Target> struct TargetOf {
    using type = Target;
};
template <class Target> struct TargetOf<QPointer<Target>> {
    using type = Target;
};

// One closure: a callback, its target and the copied values.
template <class... Values> class BoundClosure : public IProcedure
{
  public:
    // callback: anything invocable as callback(Target*, Values...) — a free routine, a member
    // routine of Target, or a function object. target: Target* or QPointer<Target>.
    template <class Callback, class TargetArg>
    BoundClosure(Callback callback, const TargetArg &target, Values... values) : values_(std::move(values)...)
    {
        using Target = typename TargetOf<std::remove_pointer_t<std::decay_t<TargetArg>>>::type;
        static_assert(std::is_invocable_v<Callback, Target *, Values...>,
                      "the callback must take the target first and then the values in order");
        auto ref = std::make_shared<TargetRef<Target>>(target);
        call_ = [callback = std::move(callback), ref](Values... v) {
            std::invoke(callback, ref->get(), v...);
        };
        gone_ = [ref] { return ref->gone(); };
    }

    void Invoke() override
    {
        if (gone_())
            return;
        // call_ takes its values by value: every value is handed over as a copy the callback may keep.
        std::apply(call_, values_);
    }
    bool TargetGone() const override { return gone_(); }

  private:
    std::tuple<Values...> values_;
    std::function<void(Values...)> call_;
    std::function<bool()> gone_;
};

} // namespace closure_detail

// The body of one worker thread: callback(target).
class TMyAnonymousProcedure final : public closure_detail::BoundClosure<>
{
  public:
    using BoundClosure::BoundClosure;
};

// UI steps with 0 to 3 values.
class TMySyncProcedure final : public closure_detail::BoundClosure<>
{
  public:
    using BoundClosure::BoundClosure;
};

template <class T> class TMySyncProcedure1 final : public closure_detail::BoundClosure<T>
{
  public:
    using closure_detail::BoundClosure<T>::BoundClosure;
};

template <class T1, class T2> class TMySyncProcedure2 final : public closure_detail::BoundClosure<T1, T2>
{
  public:
    using closure_detail::BoundClosure<T1, T2>::BoundClosure;
};

template <class T1, class T2, class T3>
class TMySyncProcedure3 final : public closure_detail::BoundClosure<T1, T2, T3>
{
  public:
    using closure_detail::BoundClosure<T1, T2, T3>::BoundClosure;
};

// A UI step with only its target, or with its target and one integer.
template <class Callback, class Target> TThreadProcedure MakeSyncProc(Callback callback, const Target &target)
{
    return std::make_shared<TMySyncProcedure>(std::move(callback), target);
}

template <class Callback, class Target>
TThreadProcedure MakeSyncProc(Callback callback, const Target &target, int value)
{
    return std::make_shared<TMySyncProcedure1<int>>(std::move(callback), target, value);
}

// A closure of the given class around a function object that needs no target.
template <class Closure> std::shared_ptr<IProcedure> MakeTargetlessProc(std::function<void()> body)
{
    struct NoTarget {
    };
    return std::make_shared<Closure>([body = std::move(body)](NoTarget *) { body(); },
                                     static_cast<NoTarget *>(nullptr));
}
