/*
 * Loads four fixed rows into a memory table and shows a grid over it, keyed by goodsid. The
 * constructor waits until the window is exposed, so a test can click or grab pixels at once.
 */
#pragma once

#include "platform/db/MemTable.h"
#include "platform/ui/GridView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <memory>

// A grid over a small table of products: key, code, name, quantity, date, stop flag.
struct GridFixture {
    GridFixture()
    {
        table.SetData({{"goodsid", db::FieldType::Integer},
                       {"tablecode", db::FieldType::String},
                       {"name", db::FieldType::String},
                       {"qty", db::FieldType::Float},
                       {"pdate", db::FieldType::Date},
                       {"useflag", db::FieldType::Integer}},
                      {{1, "0001", "螺丝", 5.5, "2024-01-02", 0},
                       {2, "0002", "螺母", 12.0, "2024-03-04", 1},
                       {3, "0003", "垫片", -1.25, QVariant(), 0},
                       {4, "0004", "弹簧", 7.0, "2023-12-31", 0}});
        view = std::make_unique<ui::GridView>();
        view->setObjectName(QStringLiteral("cxGDBTV_M"));
        view->SetTable(&table);
        view->SetKeyFieldNames(QStringLiteral("goodsid"));
        view->resize(640, 300);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    // The view is given a pointer to this table, so the table is declared first and is destroyed
    // after the view.
    db::MemTable table;
    std::unique_ptr<ui::GridView> view;
};
