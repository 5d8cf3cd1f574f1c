"""Writes an import workbook with python3-openpyxl, for the tests of the data import.

usage: make_import_workbook.py <sheet.json> <out.xlsx>
sheet.json: {"sheets": [{"name": ..., "rows": [[cell, ...], ...], "generate": n}]}. A cell is null
(left empty), a text, a number, {"date": "yyyy-mm-dd"}, {"datetime": "yyyy-mm-ddThh:mm:ss"},
{"time": "hh:mm:ss"}, {"bool": true} or {"number text": "1e999"} (written into the cell's value as it
stands). With "generate", n product rows follow the given rows: code P<n>, name 产品<n>,
unit 个, price n/100.
"""
import datetime
import json
import sys

import openpyxl


def value_of(cell):
    if isinstance(cell, dict):
        if "date" in cell:
            return datetime.date.fromisoformat(cell["date"]), "yyyy-mm-dd"
        if "datetime" in cell:
            return datetime.datetime.fromisoformat(cell["datetime"]), "yyyy-mm-dd hh:mm:ss"
        if "time" in cell:
            return datetime.time.fromisoformat(cell["time"]), "hh:mm:ss"
        if "number text" in cell:
            return cell["number text"], None
        return bool(cell["bool"]), None
    return cell, None


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        table = json.load(f)
    book = openpyxl.Workbook(write_only=True)
    for sheet in table["sheets"]:
        ws = book.create_sheet(sheet["name"])
        for row in sheet["rows"]:
            cells = []
            for cell in row:
                value, number_format = value_of(cell)
                written = openpyxl.cell.WriteOnlyCell(ws, value=value)
                if isinstance(cell, dict) and "number text" in cell:
                    written.data_type = "n"
                elif isinstance(value, str):
                    written.data_type = "s"  # a text such as "=1+1" stays text
                if number_format:
                    written.number_format = number_format
                cells.append(written)
            ws.append(cells)
        for n in range(1, sheet.get("generate", 0) + 1):
            ws.append(["P%06d" % n, "产品%d" % n, "个", n / 100])
    book.save(sys.argv[2])


if __name__ == "__main__":
    main()
