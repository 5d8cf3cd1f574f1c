"""Writes workbooks of a table with other programs' writers, for the tests of our workbook readers.

usage: make_workbooks.py <table.json> <outdir>
table.json: {"sheets": [{"name": ..., "cells": [[row, column, type, value], ...]}, ...]} with 0-based
rows and columns; types "text", "number", "date" ("yyyy-mm-dd"), "datetime" ("yyyy-mm-ddThh:mm:ss"),
"time" ("hh:mm:ss"), "boolean" and "formula" (the formula text, written where the writer can).
Writes openpyxl.xlsx, openpyxl-1904.xlsx and openpyxl-iso.xlsx (dates as ISO 8601 text, t="d") with
python3-openpyxl, xlwt.xls and xlwt-1904.xls (python3-xlwt), and bomb.xlsx: a valid workbook whose
sheet unpacks to 40 MB of blanks.
"""
import datetime
import json
import sys
import zipfile


def value_of(kind, value):
    if kind == "date":
        return datetime.date.fromisoformat(value)
    if kind == "datetime":
        return datetime.datetime.fromisoformat(value)
    if kind == "time":
        return datetime.time.fromisoformat(value)
    return value


def write_openpyxl(table, path, epoch1904, iso_dates=False):
    import openpyxl
    from openpyxl.utils.datetime import CALENDAR_MAC_1904
    book = openpyxl.Workbook(iso_dates=iso_dates)
    book.remove(book.active)
    if epoch1904:
        book.epoch = CALENDAR_MAC_1904
    for sheet in table["sheets"]:
        ws = book.create_sheet(sheet["name"])
        for row, column, kind, value in sheet["cells"]:
            cell = ws.cell(row=row + 1, column=column + 1, value=value_of(kind, value))
            if kind == "text":
                cell.data_type = "s"  # a text such as "=1+1" stays text
            elif kind == "date":
                cell.number_format = "yyyy-mm-dd"
            elif kind == "datetime":
                cell.number_format = "yyyy-mm-dd hh:mm:ss"
            elif kind == "time":
                cell.number_format = "hh:mm:ss"
    book.save(path)


def write_xlwt(table, path, epoch1904):
    import xlwt
    book = xlwt.Workbook(encoding="utf-8")
    book.dates_1904 = epoch1904
    date_style = xlwt.easyxf(num_format_str="yyyy-mm-dd")
    datetime_style = xlwt.easyxf(num_format_str="yyyy-mm-dd hh:mm:ss")
    time_style = xlwt.easyxf(num_format_str="hh:mm:ss")
    for sheet in table["sheets"]:
        ws = book.add_sheet(sheet["name"])
        for row, column, kind, value in sheet["cells"]:
            if kind == "formula":
                continue
            if kind == "date":
                ws.write(row, column, value_of(kind, value), date_style)
            elif kind == "datetime":
                ws.write(row, column, value_of(kind, value), datetime_style)
            elif kind == "time":
                ws.write(row, column, value_of(kind, value), time_style)
            else:
                ws.write(row, column, value)
    book.save(path)


def write_bomb(path):
    sheet = ('<?xml version="1.0" encoding="UTF-8"?>'
             '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>'
             + " " * (40 << 20) + '<row r="1"><c r="A1"><v>1</v></c></row></sheetData></worksheet>')
    parts = {
        "[Content_Types].xml": '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>',
        "_rels/.rels": '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                       '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>',
        "xl/workbook.xml": '<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
                           'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>'
                           '<sheet name="bomb" sheetId="1" r:id="rId1"/></sheets></workbook>',
        "xl/_rels/workbook.xml.rels": '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                                      '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/></Relationships>',
        "xl/worksheets/sheet1.xml": sheet,
    }
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
        for name, text in parts.items():
            archive.writestr(name, text)


if __name__ == "__main__":
    with open(sys.argv[1], encoding="utf-8") as f:
        table = json.load(f)
    out = sys.argv[2]
    write_openpyxl(table, out + "/openpyxl.xlsx", False)
    write_openpyxl(table, out + "/openpyxl-1904.xlsx", True)
    write_openpyxl(table, out + "/openpyxl-iso.xlsx", False, iso_dates=True)
    write_xlwt(table, out + "/xlwt.xls", False)
    write_xlwt(table, out + "/xlwt-1904.xls", True)
    write_bomb(out + "/bomb.xlsx")
