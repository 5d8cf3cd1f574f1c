#pragma once

#include "platform/report/Expression.h"

#include <QHash>
#include <QString>

#include <vector>

// Evaluates expressions for one label row of a report: fields of the current row, the variables Page#,
// TotalPages#, Line#, Date, Time and Now, and the report's user functions. Parsed expressions are cached,
// so a text is parsed once per print and not once per label.
namespace report
{

class Dataset;
class DataSource;
class Report;

class RowScope : public Scope
{
  public:
    explicit RowScope(const Report &report);

    // The row the master band shows; other datasets read their first row.
    void SetRow(const Dataset *dataset, int row, int line);
    void SetPage(int pageNumber, int totalPages);
    const Report &TheReport() const { return report_; }

    // The text with every [expression] replaced by its value. The values are inserted as they are and
    // never evaluated again, so a "[" inside a field value prints as it stands.
    QString ExpandText(const QString &text);
    QVariant Calc(const QString &expression);

    // Remembers the first evaluation failure of a print (the object shows the message).
    void NoteError(const QString &message);
    const QString &FirstError() const { return firstError_; }

    QVariant Field(const QString &dataset, const QString &field) override;
    QVariant Identifier(const QString &name) override;
    QVariant CallFunction(const QString &name, const QVariantList &arguments) override;

  private:
    struct FieldRef {
        const Dataset *dataset = nullptr;
        int index = -1;
    };
    QVariant ReadField(const FieldRef &ref) const;
    int RowOf(const Dataset *dataset) const;

    const Report &report_;
    const Dataset *rowDataset_ = nullptr;
    int row_ = -1;
    int line_ = 0;
    int pageNumber_ = 1;
    int totalPages_ = 1;
    QHash<QString, std::vector<TextPart>> texts_;
    QHash<QString, ExprPtr> expressions_;
    QHash<QString, FieldRef> fields_;
    QString firstError_;
};

} // namespace report
