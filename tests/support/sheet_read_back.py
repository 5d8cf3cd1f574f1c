"""Reads an exported file back with an independent reader and prints its cells as JSON.

usage: read_back.py <xlsx|xls|txt|html|xml> <file>
Output: a list of rows, each a list of [type, value] pairs; types are "text", "number", "date",
"boolean" and "empty". Dates are printed as "yyyy-mm-dd" or "yyyy-mm-dd hh:mm:ss".
"""
import csv
import datetime
import html.parser
import json
import sys
import xml.etree.ElementTree as ET


def date_text(value):
    if isinstance(value, datetime.datetime):
        if value.hour == 0 and value.minute == 0 and value.second == 0:
            return value.strftime("%Y-%m-%d")
        return value.strftime("%Y-%m-%d %H:%M:%S")
    return value.strftime("%Y-%m-%d")


def read_xlsx(path):
    import openpyxl
    from openpyxl.utils.escape import unescape
    book = openpyxl.load_workbook(path)
    sheet = book.worksheets[0]
    rows = []
    for row in sheet.iter_rows():
        cells = []
        for cell in row:
            value = cell.value
            if value is None:
                cells.append(["empty", ""])
            elif isinstance(value, bool):
                cells.append(["boolean", value])
            elif isinstance(value, (datetime.datetime, datetime.date)):
                cells.append(["date", date_text(value)])
            elif isinstance(value, (int, float)):
                cells.append(["number", value])
            else:
                # Excel decodes the _xHHHH_ escapes of control characters; openpyxl leaves them.
                cells.append(["text", unescape(value)])
        rows.append(cells)
    return {"sheet": sheet.title, "rows": rows}


def read_xls(path):
    import xlrd
    book = xlrd.open_workbook(path)
    sheet = book.sheet_by_index(0)
    rows = []
    for r in range(sheet.nrows):
        cells = []
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_EMPTY:
                cells.append(["empty", ""])
            elif cell.ctype == xlrd.XL_CELL_TEXT:
                cells.append(["text", cell.value])
            elif cell.ctype == xlrd.XL_CELL_NUMBER:
                cells.append(["number", cell.value])
            elif cell.ctype == xlrd.XL_CELL_DATE:
                cells.append(["date", date_text(xlrd.xldate.xldate_as_datetime(cell.value, book.datemode))])
            elif cell.ctype == xlrd.XL_CELL_BOOLEAN:
                cells.append(["boolean", bool(cell.value)])
            else:
                cells.append(["other", str(cell.value)])
        rows.append(cells)
    return {"sheet": sheet.name, "rows": rows}


def read_txt(path):
    with open(path, newline="", encoding="utf-8-sig") as f:
        return {"rows": [[["text", v] for v in row] for row in csv.reader(f, strict=True)]}


class TableParser(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.rows, self.cell = [], None

    def handle_starttag(self, tag, attrs):
        if tag == "tr":
            self.rows.append([])
        elif tag in ("td", "th"):
            self.cell = ""
        elif tag == "br" and self.cell is not None:
            self.cell += "\n"

    def handle_endtag(self, tag):
        if tag in ("td", "th"):
            self.rows[-1].append(["text", self.cell])
            self.cell = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data


def read_html(path):
    parser = TableParser()
    with open(path, encoding="utf-8") as f:
        parser.feed(f.read())
    return {"rows": parser.rows}


def read_xml(path):
    root = ET.parse(path).getroot()
    columns = root.find("columns")
    captions = [["text", c.get("caption")] for c in columns.findall("column")]
    rows = [captions]
    for row in root.find("rows").findall("row"):
        cells = [["empty", ""] for _ in captions]
        for cell in row.findall("cell"):
            cells[int(cell.get("column")) - 1] = [cell.get("type"), cell.text or ""]
        rows.append(cells)
    return {"sheet": root.get("name"), "rows": rows}


READERS = {"xlsx": read_xlsx, "xls": read_xls, "txt": read_txt, "html": read_html, "xml": read_xml}

if __name__ == "__main__":
    print(json.dumps(READERS[sys.argv[1]](sys.argv[2]), ensure_ascii=False))
