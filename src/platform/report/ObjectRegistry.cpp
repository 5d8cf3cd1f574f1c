/*
 * Keeps the list of object kinds and makes objects from it. The constructor enters the built-in
 * kinds; later changes and lookups hold the mutex, so they may come from different threads.
 * Searches run in entry order, which decides between entries that share a class name.
 */
#include "platform/report/ObjectRegistry.h"

#include "platform/report/LineView.h"
#include "platform/report/MemoView.h"
#include "platform/report/PictureView.h"
#include "platform/report/RectangleView.h"

#include <algorithm>

namespace report
{

namespace
{

// A temporary View supplies the class name, so the entry agrees with what its objects report. The
// factory ignores the flag, as these kinds have no variants.
template <typename View> ObjectKindInfo BuiltinKind(const QString &caption)
{
    ObjectKindInfo info;
    info.className = View().ClassName();
    info.caption = caption;
    info.category = QStringLiteral("基本对象");
    info.create = [](int) { return std::make_unique<View>(); };
    return info;
}

} // namespace

// Built on the first call, so code registering kinds during static initialization finds the
// registry ready whatever the order.
ObjectRegistry &ObjectRegistry::Instance()
{
    static ObjectRegistry registry;
    return registry;
}

// No lock is needed while the static is being built. The built-in kinds come first, so a later
// entry with the same class name does not replace them when creating by name alone.
ObjectRegistry::ObjectRegistry()
{
    kinds_.push_back(BuiltinKind<MemoView>(QStringLiteral("文本")));
    kinds_.push_back(BuiltinKind<PictureView>(QStringLiteral("图片")));
    kinds_.push_back(BuiltinKind<LineView>(QStringLiteral("直线")));
    kinds_.push_back(BuiltinKind<RectangleView>(QStringLiteral("矩形")));
}

void ObjectRegistry::Register(ObjectKindInfo info)
{
    std::lock_guard lock(mutex_);
    kinds_.push_back(std::move(info));
}

void ObjectRegistry::Unregister(const QString &className)
{
    std::lock_guard lock(mutex_);
    kinds_.erase(std::remove_if(kinds_.begin(), kinds_.end(),
                                [&](const ObjectKindInfo &info) { return info.className == className; }),
                 kinds_.end());
}

// Returns a copy, which stays valid when kinds are added or removed later.
std::vector<ObjectKindInfo> ObjectRegistry::Kinds() const
{
    std::lock_guard lock(mutex_);
    return kinds_;
}

bool ObjectRegistry::Has(const QString &className) const
{
    std::lock_guard lock(mutex_);
    return std::any_of(kinds_.begin(), kinds_.end(),
                       [&](const ObjectKindInfo &info) { return info.className == className; });
}

QSet<QString> ObjectRegistry::SymbolClassNames() const
{
    std::lock_guard lock(mutex_);
    QSet<QString> names;
    for (const ObjectKindInfo &info : kinds_)
        if (info.encodesSymbol)
            names.insert(info.className);
    return names;
}

std::unique_ptr<ReportComponent> ObjectRegistry::Create(const QString &className) const
{
    // The factory is copied out and called after the lock is released. A factory that used the
    // registry would otherwise deadlock on the mutex, and an Unregister meanwhile cannot destroy
    // the function being run.
    std::function<std::unique_ptr<ReportComponent>(int)> factory;
    int flag = 0;
    {
        std::lock_guard lock(mutex_);
        const auto it = std::find_if(kinds_.begin(), kinds_.end(),
                                     [&](const ObjectKindInfo &info) { return info.className == className; });
        if (it == kinds_.end())
            return nullptr;
        factory = it->create;
        flag = it->creationFlag;
    }
    return factory(flag);
}

std::unique_ptr<ReportComponent> ObjectRegistry::Create(const QString &className, int creationFlag) const
{
    std::function<std::unique_ptr<ReportComponent>(int)> factory;
    {
        std::lock_guard lock(mutex_);
        const auto it = std::find_if(kinds_.begin(), kinds_.end(), [&](const ObjectKindInfo &info) {
            // Both must match: a known class with a flag that no entry carries gives null.
            return info.className == className && info.creationFlag == creationFlag;
        });
        if (it == kinds_.end())
            return nullptr;
        factory = it->create;
    }
    return factory(creationFlag);
}

} // namespace report
