-- Grid-layout file TP_gridcfg<version>.mdb: the default column layouts of the list grids, which also
-- give the edit forms their field captions and the import its column captions. The program only reads
-- it. An operator's own layout (aa_stafflvcfg in the main file) carries the same layout columns.
--
-- Every default column is shown and read-only in the list; m_colcaption starts equal to the system
-- caption d_colcaption, which the edit forms' labels (d_colcaption + "：") and the import's field
-- captions are matched against. d_colproperties: 0 text, 2 check box, 3 print status, 4 number,
-- 6 date. d_coldisplayformat of a number column names its kind: "#.##" quantity, "#.##########" price,
-- "#.######" weight, "#.#" whole numbers ("#,##0").

BEGIN;

CREATE TABLE xt_gridcfg (
    gridcfgid          INTEGER PRIMARY KEY,
    gridname           VARCHAR(100) COLLATE NOCASE,
    m_colno            INTEGER DEFAULT 0,
    m_showflag         BOOLEAN DEFAULT 0,
    m_colcaption       VARCHAR(100),
    m_colwidth         INTEGER DEFAULT 0,
    d_colcaption       VARCHAR(100),
    d_colproperties    INTEGER DEFAULT 0,
    s_truecolname      VARCHAR(100),
    s_bycolname        VARCHAR(200),
    d_coldisplayformat VARCHAR(50),
    d_decimalplaces    INTEGER DEFAULT 0,
    d_readonly         BOOLEAN DEFAULT 0
);
CREATE INDEX xt_gridcfg_gridname ON xt_gridcfg (gridname, m_colno);

-- Staging list of the default columns: grid, position, caption, field, width, editor kind, format,
-- decimal places.
CREATE TEMP TABLE default_columns (
    grid TEXT, colno INTEGER, caption TEXT, field TEXT, width INTEGER, kind INTEGER,
    fmt TEXT DEFAULT '', places INTEGER DEFAULT 0
);

-- Products: the product list, the product editor's captions and the product import.
INSERT INTO default_columns (grid, colno, caption, field, width, kind, fmt, places) VALUES
    ('产品目录主项',  1, '产品编号', 'tablecode',       100, 0, '', 0),
    ('产品目录主项',  2, '产品名称', 'name',            160, 0, '', 0),
    ('产品目录主项',  3, '助记码',   'namecode',         80, 0, '', 0),
    ('产品目录主项',  4, '规格型号', 'goodsmodal',      100, 0, '', 0),
    ('产品目录主项',  5, '原厂编号', 'providerno',       90, 0, '', 0),
    ('产品目录主项',  6, '类别',     'by_goodstype',     90, 0, '', 0),
    ('产品目录主项',  7, '材质',     'texture_name',     70, 0, '', 0),
    ('产品目录主项',  8, '产地',     'parea_name',       70, 0, '', 0),
    ('产品目录主项',  9, '单位',     'unit_name',        60, 0, '', 0),
    ('产品目录主项', 10, '品牌',     'brand_name',       80, 0, '', 0),
    ('产品目录主项', 11, '颜色',     'color_name',       60, 0, '', 0),
    ('产品目录主项', 12, '等级',     'grade_name',       60, 0, '', 0),
    ('产品目录主项', 13, '尺码',     'size_name',        60, 0, '', 0),
    ('产品目录主项', 14, '成分',     'ingredient_name',  80, 0, '', 0),
    ('产品目录主项', 15, '标准',     'standard_name',    80, 0, '', 0),
    ('产品目录主项', 16, '客户名称', 'company_name',    120, 0, '', 0),
    ('产品目录主项', 17, '保质期',   'pdays',            70, 0, '', 0),
    ('产品目录主项', 18, '批号',     'batchno',          80, 0, '', 0),
    ('产品目录主项', 19, '生产日期', 'pdate',            90, 6, '', 0),
    ('产品目录主项', 20, '长',       'length',           60, 4, '#.##', 4),
    ('产品目录主项', 21, '宽',       'width',            60, 4, '#.##', 4),
    ('产品目录主项', 22, '高',       'height',           60, 4, '#.##', 4),
    ('产品目录主项', 23, '默认仓库', 'store_name',       80, 0, '', 0),
    ('产品目录主项', 24, '最大库存', 'maxstock',         80, 4, '#.##', 4),
    ('产品目录主项', 25, '最小库存', 'minstock',         80, 4, '#.##', 4),
    ('产品目录主项', 26, '进货价',   'inprice',          80, 4, '#.##########', 10),
    ('产品目录主项', 27, '销售价',   'outprice',         80, 4, '#.##########', 10),
    ('产品目录主项', 28, '成本价',   'costprice',        80, 4, '#.##########', 10),
    ('产品目录主项', 29, '数量',     'qty',              80, 4, '#.##', 4),
    ('产品目录主项', 30, '重量',     'weight',           80, 4, '#.######', 4),
    ('产品目录主项', 31, '条码',     'barcode',         120, 0, '', 0),
    ('产品目录主项', 32, '质检员1',  'qc1_name',         80, 0, '', 0),
    ('产品目录主项', 33, '质检员2',  'qc2_name',         80, 0, '', 0),
    ('产品目录主项', 34, '打印份数', 'printcnt',         70, 4, '#.#', 0),
    ('产品目录主项', 35, '打印状态', 'printqty',         90, 3, '', 0),
    ('产品目录主项', 36, '备注',     'remark',          150, 0, '', 0);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 18)
INSERT INTO default_columns (grid, colno, caption, field, width, kind)
    SELECT '产品目录主项', 36 + i, '字符型' || i, 'suserdef' || i, 80, 0 FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6)
INSERT INTO default_columns (grid, colno, caption, field, width, kind, fmt, places)
    SELECT '产品目录主项', 54 + i, '数字型' || i, 'fuserdef' || i, 80, 4,
           CASE WHEN i <= 2 THEN '#.##' WHEN i <= 4 THEN '#.##########' ELSE '#.######' END,
           CASE WHEN i IN (3, 4) THEN 10 ELSE 4 END
    FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3)
INSERT INTO default_columns (grid, colno, caption, field, width, kind)
    SELECT '产品目录主项', 60 + i, '日期型' || i, 'duserdef' || i, 90, 6 FROM n;
INSERT INTO default_columns (grid, colno, caption, field, width, kind) VALUES
    ('产品目录主项', 64, '停用标志', 'useflag',     70, 2),
    ('产品目录主项', 65, '更新时间', 'updatetime', 140, 0),
    ('产品目录主项', 66, '更新人',   'updateop',    80, 0),
    ('产品目录主项', 67, '建档日期', 'startdate',   90, 6);

-- Customers: the customer list, the customer editor's captions and the customer import.
INSERT INTO default_columns (grid, colno, caption, field, width, kind) VALUES
    ('客户目录主项',  1, '客户编号', 'tablecode',      100, 0),
    ('客户目录主项',  2, '客户名称', 'name',           180, 0),
    ('客户目录主项',  3, '助记码',   'namecode',        80, 0),
    ('客户目录主项',  4, '联系电话', 'phone',          110, 0),
    ('客户目录主项',  5, '联系人',   'linkman',         80, 0),
    ('客户目录主项',  6, '类别',     'by_companytype',  90, 0),
    ('客户目录主项',  7, '微信',     'wxcode',          90, 0),
    ('客户目录主项',  8, '邮编',     'zip',             70, 0),
    ('客户目录主项',  9, '地址',     'adr',            180, 0),
    ('客户目录主项', 10, '网址',     'url',            120, 0),
    ('客户目录主项', 11, '邮箱',     'e_mail',         120, 0),
    ('客户目录主项', 12, 'QQ',       'qq',              90, 0),
    ('客户目录主项', 13, '备注',     'remark',         150, 0),
    ('客户目录主项', 14, '停用标志', 'useflag',         70, 2),
    ('客户目录主项', 15, '更新时间', 'updatetime',     140, 0),
    ('客户目录主项', 16, '更新人',   'updateop',        80, 0),
    ('客户目录主项', 17, '建档日期', 'startdate',       90, 6);

-- Staff: the staff list and the staff editor's captions. The password column is never listed.
INSERT INTO default_columns (grid, colno, caption, field, width, kind) VALUES
    ('员工目录主项',  1, '员工编号',   'tablecode',        90, 0),
    ('员工目录主项',  2, '员工姓名',   'name',            100, 0),
    ('员工目录主项',  3, '助记码',     'namecode',         80, 0),
    ('员工目录主项',  4, '联系电话',   'phone',           110, 0),
    ('员工目录主项',  5, '部门',       'department_name', 100, 0),
    ('员工目录主项',  6, '职务',       'job',              80, 0),
    ('员工目录主项',  7, '性别',       'sex',              50, 0),
    ('员工目录主项',  8, '出生日期',   'birthday',         90, 6),
    ('员工目录主项',  9, '籍贯',       'place',            80, 0),
    ('员工目录主项', 10, '学历',       'education',        60, 0),
    ('员工目录主项', 11, '专业',       'professional',     80, 0),
    ('员工目录主项', 12, '毕业院校',   'school',          100, 0),
    ('员工目录主项', 13, '入职日期',   'entrydate',        90, 6),
    ('员工目录主项', 14, '离职日期',   'leavedate',        90, 6),
    ('员工目录主项', 15, '身份证号',   'idcard',          150, 0),
    ('员工目录主项', 16, '邮编',       'zip',              70, 0),
    ('员工目录主项', 17, '地址',       'adr',             150, 0),
    ('员工目录主项', 18, '微信',       'wxcode',           90, 0),
    ('员工目录主项', 19, '邮箱',       'e_mail',          120, 0),
    ('员工目录主项', 20, 'QQ',         'qq',               90, 0),
    ('员工目录主项', 21, '备注',       'remark',          150, 0),
    ('员工目录主项', 22, '离职标志',   'useflag',          70, 2),
    ('员工目录主项', 23, '登录标志',   'loginflag',        70, 2),
    ('员工目录主项', 24, '质检员标志', 'zjy_flag',         80, 2),
    ('员工目录主项', 25, '管理员标志', 'gly_flag',         80, 2),
    ('员工目录主项', 26, '更新时间',   'updatetime',      140, 0),
    ('员工目录主项', 27, '更新人',     'updateop',         80, 0),
    ('员工目录主项', 28, '建档日期',   'startdate',        90, 6);

INSERT INTO xt_gridcfg (gridname, m_colno, m_showflag, m_colcaption, m_colwidth, d_colcaption,
                        d_colproperties, s_truecolname, s_bycolname, d_coldisplayformat, d_decimalplaces,
                        d_readonly)
    SELECT grid, colno, 1, caption, width, caption, kind, field, '', fmt, places, 1
    FROM default_columns
    ORDER BY CASE grid WHEN '产品目录主项' THEN 1 WHEN '客户目录主项' THEN 2 ELSE 3 END, colno;

DROP TABLE default_columns;

COMMIT;
