/*
 * Holds one label template as a list of pages and turns it into prepared pages. Bytes, file
 * contents and template copies all pass through one private Load, which empties the report before
 * the reader fills it; saving checks the written form before it reaches the disk. Objects,
 * datasets and user functions are looked up by name without regard to case. PrepareReport runs the
 * start list, then the layout, and appends the outcome to the prepared pages. A preparation that
 * fails leaves its reason in lastError_, while a damaged template goes to the error logger.
 */
#include "platform/report/Report.h"

#include "platform/report/Expression.h"
#include "platform/report/ObjectRegistry.h"
#include "platform/report/RowScope.h"
#include "platform/report/TemplateFile.h"

#include <QRegularExpression>

#include <algorithm>
#include <set>

namespace report
{

Report::Report() : clock_([] { return QDateTime::currentDateTime(); }) {}

Report::~Report() = default;

// The pages own their bands and objects, so every pointer handed out by AddPage, FindObject or
// AllObjects dangles after this.
void Report::Clear()
{
    pages_.clear();
    startList.clear();
    printOptions = PrintOptions{};
    prepared_.Clear();
    lastError_.clear();
}

bool Report::LoadFromFile(const QString &path)
{
    Clear();
    // Set before anything can fail: the messages below and in Load name this path, and SaveToFile
    // without an argument writes to it even when the load did not succeed.
    fileName_ = path;
    QByteArray data;
    QString error;
    if (!ReadTemplateFile(path, data, error))
        return false;
    // A false result above stays silent; a filled error text is a read failure and gets logged.
    if (!error.isEmpty()) {
        LogError(QLatin1String(LoadErrorLocation),
                 QStringLiteral("模板文件无法读取（%1）：%2").arg(path, error));
        return false;
    }
    return LoadFromData(data);
}

bool Report::LoadFromData(const QByteArray &data)
{
    return Load([&](QString &error) { return ReadTemplate(data, *this, error); });
}

bool Report::LoadFromCopy(const TemplateCopy &copy)
{
    return Load([&](QString &error) { return ReadTemplate(copy, *this, error); });
}

bool Report::Load(const std::function<TemplateReadResult(QString &error)> &read)
{
    Clear();
    QString error;
    switch (read(error)) {
    case TemplateReadResult::Ok:
        return true;
    case TemplateReadResult::Foreign:
        return false;
    case TemplateReadResult::Malformed:
        // The reader works directly on this report and may have added pages before it met the
        // damage, so the partial template is dropped.
        Clear();
        LogError(QLatin1String(LoadErrorLocation),
                 QStringLiteral("模板文件无法读取（%1）：%2").arg(fileName_, error));
        return false;
    }
    return false;
}

QString Report::SaveToFile(const QString &path) const
{
    if (path.isEmpty())
        return QStringLiteral("没有指定模板文件");
    // A file that would not load again never replaces the one on disk.
    const QByteArray data = SaveToData();
    // Checked on the very bytes that will be written, so what was verified and what lands on disk
    // are the same.
    const QString unreadable = CheckWrittenTemplate(*this, data);
    if (!unreadable.isEmpty())
        return QStringLiteral("模板保存后无法完整读回，文件未改动：") + unreadable;
    return WriteTemplateFile(path, data);
}

QByteArray Report::SaveToData() const
{
    return WriteTemplate(*this);
}

Page *Report::AddPage()
{
    auto page = std::make_unique<Page>();
    // Named while the page is still outside the list, so its own name cannot count as taken.
    page->name = CreateUniqueName(page->ClassName());
    return AddPage(std::move(page));
}

// The returned pointer stays valid when more pages are added, because the vector moves only the
// owning pointers, not the pages.
Page *Report::AddPage(std::unique_ptr<Page> page)
{
    pages_.push_back(std::move(page));
    return pages_.back().get();
}

void Report::RemovePage(Page *page)
{
    pages_.erase(
        std::remove_if(pages_.begin(), pages_.end(), [page](const auto &p) { return p.get() == page; }),
        pages_.end());
}

std::vector<ReportComponent *> Report::AllObjects() const
{
    std::vector<ReportComponent *> all;
    for (const auto &page : pages_)
        page->CollectAll(all);
    return all;
}

ReportComponent *Report::FindObject(const QString &name) const
{
    // Without this an empty name would match the first object that has none.
    if (name.isEmpty())
        return nullptr;
    // With duplicate names the first in page order, depth first, wins.
    for (ReportComponent *component : AllObjects())
        if (component->name.compare(name, Qt::CaseInsensitive) == 0)
            return component;
    return nullptr;
}

// Gathers the numbers in use behind the base name and takes the first gap from 1 up. With "Memo1",
// "memo3" and "Memo2x" present, the set is {1, 3} because "Memo2x" fails the pattern, and the
// result is "Memo2".
QString Report::CreateUniqueName(const QString &baseName) const
{
    std::set<int> used;
    const QRegularExpression pattern(QStringLiteral("^%1(\\d+)$").arg(QRegularExpression::escape(baseName)),
                                     QRegularExpression::CaseInsensitiveOption);
    for (ReportComponent *component : AllObjects()) {
        const QRegularExpressionMatch match = pattern.match(component->name);
        if (match.hasMatch())
            used.insert(match.captured(1).toInt());
    }
    int number = 1;
    while (used.count(number))
        ++number;
    return baseName + QString::number(number);
}

ReportComponent *Report::CreateObject(ReportComponent *parent, const QString &className)
{
    if (!parent || !parent->IsContainer())
        return nullptr;
    BandKind kind;
    // Band kinds are tried before the registry, since a band needs its kind at construction and
    // can sit only on a page; for another container the result is null.
    if (Band::KindFromName(className, kind)) {
        auto *page = dynamic_cast<Page *>(parent);
        return page ? CreateBand(page, kind) : nullptr;
    }
    std::unique_ptr<ReportComponent> object = ObjectRegistry::Instance().Create(className);
    if (!object)
        return nullptr;
    object->name = CreateUniqueName(object->ClassName());
    return parent->AddChild(std::move(object));
}

Band *Report::CreateBand(Page *page, BandKind kind)
{
    auto band = std::make_unique<Band>(kind);
    band->name = CreateUniqueName(band->ClassName());
    band->width = page->PrintableRect().width();
    return static_cast<Band *>(page->AddChild(std::move(band)));
}

// A dataset whose user name is exactly the same is replaced, and the new one goes to the end of
// the list. Adding the same dataset twice is harmless, as the parameter keeps it alive through the
// erase.
void Report::AddDataset(std::shared_ptr<Dataset> dataset)
{
    datasets_.erase(std::remove_if(datasets_.begin(), datasets_.end(),
                                   [&](const auto &d) { return d->UserName() == dataset->UserName(); }),
                    datasets_.end());
    datasets_.push_back(std::move(dataset));
}

Dataset *Report::FindDataset(const QString &userName) const
{
    for (const auto &dataset : datasets_)
        if (dataset->UserName().compare(userName, Qt::CaseInsensitive) == 0)
            return dataset.get();
    return nullptr;
}

// A dataset may have no source, hence the test.
void Report::ReleaseReading() const
{
    for (const auto &dataset : datasets_)
        if (DataSource *source = dataset->Source())
            source->ReleaseReading();
}

QString Report::ReadFailure() const
{
    for (const auto &dataset : datasets_)
        if (const DataSource *source = dataset->Source(); source && !source->ReadFailure().isEmpty())
            return source->ReadFailure();
    return {};
}

void Report::AddFunction(const QString &declaration, const QString &category, const QString &description)
{
    static const QRegularExpression namePattern(QStringLiteral("^\\s*(?:function|procedure)\\s+(\\w+)"),
                                                QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = namePattern.match(declaration);
    // "function AmtToCN(dAmt: Double): String;" yields "AmtToCN"; a declaration without the
    // leading keyword is taken whole, trimmed, as the name.
    const QString name = match.hasMatch() ? match.captured(1) : declaration.trimmed();
    functions_.push_back(UserFunction{name, declaration, category, description});
}

// The pointer refers into the vector, so a later AddFunction may invalidate it.
const UserFunction *Report::FindFunction(const QString &name) const
{
    for (const UserFunction &function : functions_)
        if (function.name.compare(name, Qt::CaseInsensitive) == 0)
            return &function;
    return nullptr;
}

QVariant Report::CallUserFunction(const QString &name, const QVariantList &arguments) const
{
    // A declared function without a handler counts as unknown too, and so does an undeclared one
    // that the handler could answer.
    if (!FindFunction(name) || !userFunctionHandler_)
        throw ExpressionError(QStringLiteral("未知的函数 %1").arg(name));
    QVariant result;
    userFunctionHandler_(name, arguments, result);
    return result;
}

void Report::LogError(const QString &location, const QString &message) const
{
    if (errorLogger_)
        errorLogger_(location, message);
}

QVariant Report::Calc(const QString &expression) const
{
    RowScope scope(*this);
    return scope.Calc(expression);
}

// With clearLastReport false the new pages follow those of earlier runs. If the start list or the
// layout throws, nothing is appended, so earlier pages survive only when they were not cleared.
bool Report::PrepareReport(bool clearLastReport)
{
    if (clearLastReport)
        prepared_.Clear();
    lastError_.clear();
    // Declared outside the try block so that it outlives the scope: sources are released after the
    // RowScope is gone, on success and on failure alike.
    const ReadingReleaser releaser(*this); // pages are painted later, often on another thread
    try {
        RowScope scope(*this);
        // The results are discarded; the expressions run for their effects, which must be in place
        // before LayoutSections reads the report.
        for (const QString &expression : startList)
            if (!expression.trimmed().isEmpty())
                scope.Calc(expression);
        prepared_.Append(LayoutSections(*this));
        return true;
    } catch (const ExpressionError &error) {
        lastError_ = error.Message();
    } catch (const std::exception &error) {
        lastError_ = QString::fromStdString(error.what());
    }
    return false;
}

} // namespace report
