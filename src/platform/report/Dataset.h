#pragma once

#include "platform/report/DataSource.h"

#include <QString>

#include <memory>

// A report dataset: the name templates use ("rptDBDataset1") over a data source. The source is shared with
// its owner (the data module's print table), which fills it; the dataset only reads it.
namespace report
{

class Dataset
{
  public:
    Dataset(QString userName, std::shared_ptr<DataSource> source)
        : userName_(std::move(userName)), source_(std::move(source))
    {
    }

    const QString &UserName() const { return userName_; }
    DataSource *Source() const { return source_.get(); }
    void SetSource(std::shared_ptr<DataSource> source) { source_ = std::move(source); }
    QStringList FieldNames() const { return source_ ? source_->FieldNames() : QStringList(); }
    int RowCount() const { return source_ ? source_->RowCount() : 0; }

  private:
    QString userName_;
    std::shared_ptr<DataSource> source_;
};

} // namespace report
