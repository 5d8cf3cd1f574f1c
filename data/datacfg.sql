-- Main database file TP_datacfg<version>.mdb: every business and system table with the rows the program
-- needs on its first start.
--
-- Conventions of the schema:
--   * every table but xt_tablekey has an integer key <stem>id (INTEGER PRIMARY KEY); writers take it
--     from xt_tablekey, except xt_userloginpwd, aa_stafflvcfg and the ls_ work tables, whose key the
--     database fills;
--   * codes and names compare without letter case (COLLATE NOCASE), as the program's statements expect;
--   * yes/no columns are declared BOOLEAN and hold 0 or 1; a flag left out of an insert reads 0;
--   * dates and time stamps are text 'yyyy-mm-dd' and 'yyyy-mm-dd hh:mm:ss' (declared DATE, DATETIME);
--   * VARCHAR(n) states the most characters the editors accept.

PRAGMA foreign_keys = OFF;
BEGIN;

-- ---- Products and categories -------------------------------------------------------------------------

CREATE TABLE aa_goods (
    goodsid         INTEGER PRIMARY KEY,
    tablecode       VARCHAR(50)  COLLATE NOCASE,
    name            VARCHAR(200) COLLATE NOCASE,
    namecode        VARCHAR(200) COLLATE NOCASE,
    goodsmodal      VARCHAR(100) COLLATE NOCASE,
    providerno      VARCHAR(50)  COLLATE NOCASE,
    goodstypeid     INTEGER,
    texture_name    VARCHAR(50)  COLLATE NOCASE,
    parea_name      VARCHAR(50)  COLLATE NOCASE,
    unit_name       VARCHAR(50)  COLLATE NOCASE,
    brand_name      VARCHAR(50)  COLLATE NOCASE,
    color_name      VARCHAR(50)  COLLATE NOCASE,
    grade_name      VARCHAR(50)  COLLATE NOCASE,
    size_name       VARCHAR(50)  COLLATE NOCASE,
    ingredient_name VARCHAR(50)  COLLATE NOCASE,
    standard_name   VARCHAR(50)  COLLATE NOCASE,
    company_name    VARCHAR(200) COLLATE NOCASE,
    pdays           VARCHAR(50),
    batchno         VARCHAR(50)  COLLATE NOCASE,
    pdate           DATE,
    length          DOUBLE DEFAULT 0,
    width           DOUBLE DEFAULT 0,
    height          DOUBLE DEFAULT 0,
    store_name      VARCHAR(50)  COLLATE NOCASE,
    maxstock        DOUBLE DEFAULT 0,
    minstock        DOUBLE DEFAULT 0,
    inprice         DOUBLE DEFAULT 0,
    outprice        DOUBLE DEFAULT 0,
    costprice       DOUBLE DEFAULT 0,
    qty             DOUBLE DEFAULT 0,
    weight          DOUBLE DEFAULT 0,
    barcode         VARCHAR(50)  COLLATE NOCASE,
    qc1_name        VARCHAR(200) COLLATE NOCASE,
    qc2_name        VARCHAR(200) COLLATE NOCASE,
    printcnt        INTEGER DEFAULT 1,
    remark          TEXT,
    suserdef1  VARCHAR(50), suserdef2  VARCHAR(50), suserdef3  VARCHAR(50), suserdef4  VARCHAR(50),
    suserdef5  VARCHAR(50), suserdef6  VARCHAR(50), suserdef7  VARCHAR(50), suserdef8  VARCHAR(50),
    suserdef9  VARCHAR(50), suserdef10 VARCHAR(50), suserdef11 VARCHAR(50), suserdef12 VARCHAR(50),
    suserdef13 VARCHAR(50), suserdef14 VARCHAR(50), suserdef15 VARCHAR(50), suserdef16 VARCHAR(50),
    suserdef17 VARCHAR(50), suserdef18 VARCHAR(50),
    fuserdef1 DOUBLE DEFAULT 0, fuserdef2 DOUBLE DEFAULT 0, fuserdef3 DOUBLE DEFAULT 0,
    fuserdef4 DOUBLE DEFAULT 0, fuserdef5 DOUBLE DEFAULT 0, fuserdef6 DOUBLE DEFAULT 0,
    duserdef1 DATE, duserdef2 DATE, duserdef3 DATE,
    useflag         BOOLEAN DEFAULT 0,
    startdate       DATE,
    updatetime      DATETIME,
    updateop        VARCHAR(200) COLLATE NOCASE,
    printqty        INTEGER DEFAULT 0,
    price           DOUBLE DEFAULT 0
);
CREATE UNIQUE INDEX aa_goods_tablecode ON aa_goods (tablecode);
CREATE INDEX aa_goods_goodstypeid ON aa_goods (goodstypeid);
-- The product list's conditions: products in use (in key order), their categories, the update day.
CREATE INDEX aa_goods_useflag ON aa_goods (useflag);
CREATE INDEX aa_goods_useflag_type ON aa_goods (useflag, goodstypeid);
CREATE INDEX aa_goods_updateday ON aa_goods (substr(updatetime, 1, 10));

-- The product list's counts by use flag and category, kept by triggers, so that a list without text
-- or date conditions counts its products over a few thousand rows instead of the whole table.
CREATE TABLE aa_goods_count (
    useflag     BOOLEAN,
    goodstypeid INTEGER,
    goodscount  INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX aa_goods_count_key ON aa_goods_count (useflag, goodstypeid);
CREATE TRIGGER aa_goods_count_insert AFTER INSERT ON aa_goods BEGIN
    INSERT INTO aa_goods_count (useflag, goodstypeid) SELECT new.useflag, new.goodstypeid WHERE NOT EXISTS
        (SELECT 1 FROM aa_goods_count WHERE useflag IS new.useflag AND goodstypeid IS new.goodstypeid);
    UPDATE aa_goods_count SET goodscount = goodscount + 1
        WHERE useflag IS new.useflag AND goodstypeid IS new.goodstypeid;
END;
CREATE TRIGGER aa_goods_count_delete AFTER DELETE ON aa_goods BEGIN
    UPDATE aa_goods_count SET goodscount = goodscount - 1
        WHERE useflag IS old.useflag AND goodstypeid IS old.goodstypeid;
END;
CREATE TRIGGER aa_goods_count_update AFTER UPDATE OF useflag, goodstypeid ON aa_goods BEGIN
    UPDATE aa_goods_count SET goodscount = goodscount - 1
        WHERE useflag IS old.useflag AND goodstypeid IS old.goodstypeid;
    INSERT INTO aa_goods_count (useflag, goodstypeid) SELECT new.useflag, new.goodstypeid WHERE NOT EXISTS
        (SELECT 1 FROM aa_goods_count WHERE useflag IS new.useflag AND goodstypeid IS new.goodstypeid);
    UPDATE aa_goods_count SET goodscount = goodscount + 1
        WHERE useflag IS new.useflag AND goodstypeid IS new.goodstypeid;
END;

-- Every change of a product's code, name, initials, use flag or category as a numbered entry, so that
-- the product list's search index in memory catches up on the products that changed instead of reading
-- all of them again. stamp is random, so an entry names one point of one file's history: an index that
-- finds its last entry changed or gone reads everything again. The first entry, without a product,
-- marks the file's start; entries more than 65 536 behind the newest are dropped.
CREATE TABLE aa_goods_change (
    changeid INTEGER PRIMARY KEY,
    goodsid  INTEGER,
    stamp    INTEGER NOT NULL
);
INSERT INTO aa_goods_change (changeid, goodsid, stamp) VALUES (1, NULL, random());
CREATE TRIGGER aa_goods_change_insert AFTER INSERT ON aa_goods BEGIN
    INSERT INTO aa_goods_change (goodsid, stamp) VALUES (new.goodsid, random());
END;
CREATE TRIGGER aa_goods_change_delete AFTER DELETE ON aa_goods BEGIN
    INSERT INTO aa_goods_change (goodsid, stamp) VALUES (old.goodsid, random());
END;
CREATE TRIGGER aa_goods_change_update
    AFTER UPDATE OF goodsid, tablecode, name, namecode, useflag, goodstypeid ON aa_goods BEGIN
    INSERT INTO aa_goods_change (goodsid, stamp) VALUES (old.goodsid, random());
    INSERT INTO aa_goods_change (goodsid, stamp) SELECT new.goodsid, random() WHERE new.goodsid IS NOT old.goodsid;
END;
CREATE TRIGGER aa_goods_change_trim AFTER INSERT ON aa_goods_change WHEN new.changeid % 16384 = 0 BEGIN
    DELETE FROM aa_goods_change WHERE changeid <= new.changeid - 65536;
END;

CREATE TABLE aa_goodstype (
    goodstypeid INTEGER PRIMARY KEY,
    name        VARCHAR(50)  COLLATE NOCASE,
    namecode    VARCHAR(50)  COLLATE NOCASE,
    parentid    INTEGER DEFAULT -1,
    tablecode   VARCHAR(50)  COLLATE NOCASE,
    levelcode   VARCHAR(100)
);
CREATE UNIQUE INDEX aa_goodstype_levelcode ON aa_goodstype (levelcode);
-- Subtrees are found by a level code prefix (LIKE compares without letter case).
CREATE INDEX aa_goodstype_levelcode_nocase ON aa_goodstype (levelcode COLLATE NOCASE);

CREATE TABLE aa_companytype (
    companytypeid INTEGER PRIMARY KEY,
    name          VARCHAR(50)  COLLATE NOCASE,
    namecode      VARCHAR(50)  COLLATE NOCASE,
    parentid      INTEGER DEFAULT -1,
    tablecode     VARCHAR(50)  COLLATE NOCASE,
    levelcode     VARCHAR(100)
);
CREATE UNIQUE INDEX aa_companytype_levelcode ON aa_companytype (levelcode);

-- ---- Customers, staff, departments ------------------------------------------------------------------

CREATE TABLE aa_company (
    companyid     INTEGER PRIMARY KEY,
    tablecode     VARCHAR(50)  COLLATE NOCASE,
    name          VARCHAR(200) COLLATE NOCASE,
    namecode      VARCHAR(200) COLLATE NOCASE,
    phone         VARCHAR(100),
    linkman       VARCHAR(50)  COLLATE NOCASE,
    companytypeid INTEGER,
    wxcode        VARCHAR(50),
    zip           VARCHAR(10),
    adr           VARCHAR(100),
    url           VARCHAR(50),
    e_mail        VARCHAR(50),
    qq            VARCHAR(50),
    remark        VARCHAR(255),
    useflag       BOOLEAN DEFAULT 0,
    startdate     DATE,
    updatetime    DATETIME,
    updateop      VARCHAR(200) COLLATE NOCASE
);
CREATE UNIQUE INDEX aa_company_tablecode ON aa_company (tablecode);
CREATE INDEX aa_company_name ON aa_company (name);

CREATE TABLE aa_staff (
    staffid         INTEGER PRIMARY KEY,
    tablecode       VARCHAR(50)  COLLATE NOCASE,
    name            VARCHAR(200) COLLATE NOCASE,
    namecode        VARCHAR(200) COLLATE NOCASE,
    phone           VARCHAR(100),
    birthday        DATE,
    sex             VARCHAR(50),
    place           VARCHAR(50),
    education       VARCHAR(50),
    professional    VARCHAR(50),
    school          VARCHAR(50),
    job             VARCHAR(50),
    department_name VARCHAR(200) COLLATE NOCASE,
    entrydate       DATE,
    leavedate       DATE,
    idcard          VARCHAR(50),
    zip             VARCHAR(50),
    adr             VARCHAR(50),
    wxcode          VARCHAR(50),
    e_mail          VARCHAR(50),
    qq              VARCHAR(50),
    remark          VARCHAR(255),
    useflag         BOOLEAN DEFAULT 0,
    loginflag       BOOLEAN DEFAULT 0,
    zjy_flag        BOOLEAN DEFAULT 0,
    gly_flag        BOOLEAN DEFAULT 0,
    -- Argon2id string; plain text in databases of earlier releases; NULL or '' = no password.
    loginpwd        VARCHAR(255),
    idlemin         INTEGER DEFAULT 0,
    printpreview    BOOLEAN DEFAULT 0,
    defaultprint    BOOLEAN DEFAULT 0,
    startdate       DATE,
    updatetime      DATETIME,
    updateop        VARCHAR(200) COLLATE NOCASE
);
CREATE UNIQUE INDEX aa_staff_tablecode ON aa_staff (tablecode);
CREATE INDEX aa_staff_name ON aa_staff (name);

CREATE TABLE aa_department (
    departmentid INTEGER PRIMARY KEY,
    name         VARCHAR(200) COLLATE NOCASE,
    namecode     VARCHAR(200) COLLATE NOCASE,
    controller   VARCHAR(50),
    billmark     VARCHAR(10)  COLLATE NOCASE,
    remark       VARCHAR(255),
    useflag      BOOLEAN DEFAULT 0
);
CREATE UNIQUE INDEX aa_department_name ON aa_department (name);

-- ---- The ten attribute dictionaries: one layout ----------------------------------------------------

CREATE TABLE aa_texture (textureid INTEGER PRIMARY KEY, name VARCHAR(50) COLLATE NOCASE,
    namecode VARCHAR(50) COLLATE NOCASE, defaultflag BOOLEAN DEFAULT 0, useflag BOOLEAN DEFAULT 0);
CREATE TABLE aa_parea (pareaid INTEGER PRIMARY KEY, name VARCHAR(50) COLLATE NOCASE,
    namecode VARCHAR(50) COLLATE NOCASE, defaultflag BOOLEAN DEFAULT 0, useflag BOOLEAN DEFAULT 0);
CREATE TABLE aa_unit (unitid INTEGER PRIMARY KEY, name VARCHAR(50) COLLATE NOCASE,
    namecode VARCHAR(50) COLLATE NOCASE, defaultflag BOOLEAN DEFAULT 0, useflag BOOLEAN DEFAULT 0);
CREATE TABLE aa_brand (brandid INTEGER PRIMARY KEY, name VARCHAR(50) COLLATE NOCASE,
    namecode VARCHAR(50) COLLATE NOCASE, defaultflag BOOLEAN DEFAULT 0, useflag BOOLEAN DEFAULT 0);
CREATE TABLE aa_color (colorid INTEGER PRIMARY KEY, name VARCHAR(50) COLLATE NOCASE,
    namecode VARCHAR(50) COLLATE NOCASE, defaultflag BOOLEAN DEFAULT 0, useflag BOOLEAN DEFAULT 0);
CREATE TABLE aa_grade (gradeid INTEGER PRIMARY KEY, name VARCHAR(50) COLLATE NOCASE,
    namecode VARCHAR(50) COLLATE NOCASE, defaultflag BOOLEAN DEFAULT 0, useflag BOOLEAN DEFAULT 0);
CREATE TABLE aa_size (sizeid INTEGER PRIMARY KEY, name VARCHAR(50) COLLATE NOCASE,
    namecode VARCHAR(50) COLLATE NOCASE, defaultflag BOOLEAN DEFAULT 0, useflag BOOLEAN DEFAULT 0);
CREATE TABLE aa_ingredient (ingredientid INTEGER PRIMARY KEY, name VARCHAR(50) COLLATE NOCASE,
    namecode VARCHAR(50) COLLATE NOCASE, defaultflag BOOLEAN DEFAULT 0, useflag BOOLEAN DEFAULT 0);
CREATE TABLE aa_standard (standardid INTEGER PRIMARY KEY, name VARCHAR(50) COLLATE NOCASE,
    namecode VARCHAR(50) COLLATE NOCASE, defaultflag BOOLEAN DEFAULT 0, useflag BOOLEAN DEFAULT 0);
CREATE TABLE aa_store (storeid INTEGER PRIMARY KEY, name VARCHAR(50) COLLATE NOCASE,
    namecode VARCHAR(50) COLLATE NOCASE, defaultflag BOOLEAN DEFAULT 0, useflag BOOLEAN DEFAULT 0);
CREATE UNIQUE INDEX aa_texture_name ON aa_texture (name);
CREATE UNIQUE INDEX aa_parea_name ON aa_parea (name);
CREATE UNIQUE INDEX aa_unit_name ON aa_unit (name);
CREATE UNIQUE INDEX aa_brand_name ON aa_brand (name);
CREATE UNIQUE INDEX aa_color_name ON aa_color (name);
CREATE UNIQUE INDEX aa_grade_name ON aa_grade (name);
CREATE UNIQUE INDEX aa_size_name ON aa_size (name);
CREATE UNIQUE INDEX aa_ingredient_name ON aa_ingredient (name);
CREATE UNIQUE INDEX aa_standard_name ON aa_standard (name);
CREATE UNIQUE INDEX aa_store_name ON aa_store (name);

-- ---- System tables ----------------------------------------------------------------------------------

CREATE TABLE xt_tablekey (
    tablename VARCHAR(100) COLLATE NOCASE PRIMARY KEY,
    maxkey    INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE xt_billconfig (
    billconfigid    INTEGER PRIMARY KEY,
    billtype        VARCHAR(50),
    billmark        VARCHAR(50)  COLLATE NOCASE,
    codetype        VARCHAR(50),
    separator       VARCHAR(10),
    startno         VARCHAR(20),
    tablename       VARCHAR(100) COLLATE NOCASE,
    dateseparator   BOOLEAN DEFAULT 0,
    notype          BOOLEAN DEFAULT 0,
    departmentlimit BOOLEAN DEFAULT 0,
    example         VARCHAR(100)
);

CREATE TABLE xt_accountset (
    accountsetid INTEGER PRIMARY KEY,
    typeflag     INTEGER DEFAULT 0,
    cfgkey       VARCHAR(100) COLLATE NOCASE,
    name         VARCHAR(100),
    cfgvalues    VARCHAR(255),
    remark       VARCHAR(255)
);

CREATE TABLE xt_userinfo (
    userinfoid INTEGER PRIMARY KEY,
    username   VARCHAR(200) COLLATE NOCASE,
    linkman    VARCHAR(50),
    phone      VARCHAR(100),
    fax        VARCHAR(100),
    zip        VARCHAR(50),
    adr        VARCHAR(200),
    remark     TEXT
);

-- The remembered login; the insert names only name and pwd, the key fills itself.
CREATE TABLE xt_userloginpwd (
    userloginpwdid INTEGER PRIMARY KEY,
    name           VARCHAR(200) COLLATE NOCASE,
    pwd            TEXT
);

CREATE TABLE xt_authoritydetail (
    authoritydetailid INTEGER PRIMARY KEY,
    staffid           INTEGER,
    tablecode         VARCHAR(20) COLLATE NOCASE
);
CREATE INDEX xt_authoritydetail_staffid ON xt_authoritydetail (staffid);

CREATE TABLE xt_log (
    logid     INTEGER PRIMARY KEY,
    op_name   VARCHAR(200) COLLATE NOCASE,
    opdate    DATETIME,
    opcontent VARCHAR(255),
    billcode  VARCHAR(50) COLLATE NOCASE,
    billid    INTEGER,
    logflag   INTEGER DEFAULT 0
);
CREATE INDEX xt_log_billid ON xt_log (billid, logflag);

CREATE TABLE xt_baklog (
    baklogid    INTEGER PRIMARY KEY,
    accountname VARCHAR(50),
    bakdate     DATETIME,
    bakfile     VARCHAR(1000),
    operator    VARCHAR(200) COLLATE NOCASE
);

-- ---- Printing, work tables and own column layouts ---------------------------------------------------

CREATE TABLE pr_printcfg (
    printcfgid   INTEGER PRIMARY KEY,
    stylename    VARCHAR(100) COLLATE NOCASE,
    DefaultName  VARCHAR(100) COLLATE NOCASE,
    MydefineName VARCHAR(200),
    remark       VARCHAR(255),
    PrintFile    VARCHAR(255),
    curno        INTEGER DEFAULT 0,
    flag         INTEGER DEFAULT 0,
    defaultstyle BOOLEAN DEFAULT 0
);
CREATE UNIQUE INDEX pr_printcfg_stylename ON pr_printcfg (stylename, flag);

-- goodsflag1id and goodsflag2id are filled by the database; the print engine never writes them.
CREATE TABLE ls_goodsflag1 (
    goodsflag1id INTEGER PRIMARY KEY,
    goodsid      INTEGER,
    goodscnt     INTEGER
);
CREATE TABLE ls_goodsflag2 (
    goodsflag2id INTEGER PRIMARY KEY,
    goodsindex   INTEGER,
    goodsid      INTEGER
);

-- An operator's own layout of a grid: the layout columns of xt_gridcfg (grid file) under the same names.
CREATE TABLE aa_stafflvcfg (
    stafflvcfgid       INTEGER PRIMARY KEY,
    staffid            INTEGER,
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
CREATE INDEX aa_stafflvcfg_staff_grid ON aa_stafflvcfg (staffid, gridname);

-- ---- Shipped rows -----------------------------------------------------------------------------------

-- Numbering rules: 1 products, 2 customers, 3 staff. Mark, no date part, serial of four or five digits.
INSERT INTO xt_billconfig (billconfigid, billtype, billmark, codetype, separator, startno, tablename,
                           dateseparator, notype, departmentlimit, example) VALUES
    (1, '产品资料', 'CP', '自定义', '', '00001', 'aa_goods',   0, 0, 0, 'CP00001'),
    (2, '客户资料', 'KH', '自定义', '', '00001', 'aa_company', 0, 0, 0, 'KH00001'),
    (3, '员工资料', 'YG', '自定义', '', '0001',  'aa_staff',   0, 0, 0, 'YG0001');

-- Settings read by the start-up settings loader (typeflag 0) and the database version (typeflag 1).
INSERT INTO xt_accountset (accountsetid, typeflag, cfgkey, name, cfgvalues, remark) VALUES
    (1,  0, 'pagesize',                 '每页显示记录数',         '30', '列表每页显示的记录数（大于0）'),
    (2,  0, 'softname',                 '软件名称',               '',   '状态栏显示的软件名称，为空时显示默认名称'),
    (3,  0, 'lower2upper',              '客户名称自动转换为大写', '0',  '1---是   0---否'),
    (4,  0, 'point_qty',                '数量小数位数',           '2',  '0至4位'),
    (5,  0, 'point_weight',             '重量小数位数',           '2',  '0至4位'),
    (6,  0, 'point_price',              '单价小数位数',           '2',  '0至10位'),
    (7,  0, 'comma_qty',                '数量显示千位分隔符',     '0',  '1---是   0---否'),
    (8,  0, 'comma_weight',             '重量显示千位分隔符',     '0',  '1---是   0---否'),
    (9,  0, 'comma_price',              '单价显示千位分隔符',     '0',  '1---是   0---否'),
    (10, 0, 'autosave_billboxdata',     '选择框自动保存输入内容', '0',  '1---是   0---否'),
    (11, 0, 'twoyear',                  '编号中年份使用两位数',   '0',  '1---是   0---否'),
    (12, 0, 'desk_grid_title_fontsize', '表格标题字体大小',       '9',  '字号，默认9'),
    (13, 0, 'desk_grid_data_fontsize',  '表格数据字体大小',       '9',  '字号，默认9'),
    (14, 1, 'dbver',                    '数据库版本',             '7',  '数据库版本，由系统自动维护');

-- The company record; while its name holds "Vorla" an administrator is asked to fill it in.
INSERT INTO xt_userinfo (userinfoid, username, linkman, phone, fax, zip, adr, remark) VALUES
    (1, 'Vorla试用用户', '', '', '', '', '', '');

-- The first administrator: may log in, holds every right, no password yet.
INSERT INTO aa_staff (staffid, tablecode, name, namecode, department_name, useflag, loginflag, zjy_flag,
                      gly_flag, loginpwd, idlemin, printpreview, defaultprint, startdate, updatetime,
                      updateop) VALUES
    (1, 'YG0001', '管理员', 'GLY', '', 0, 1, 0, 1, '', 0, 0, 0, '2026-10-30', '2026-10-30 00:00:00',
     '管理员');

-- Dictionary items; the default item of a dictionary presets the field of a new product.
INSERT INTO aa_texture (textureid, name, namecode, defaultflag, useflag) VALUES
    (1, '纯棉', 'CM', 0, 0), (2, '涤纶', 'DL', 0, 0), (3, '塑料', 'SL', 0, 0), (4, '不锈钢', 'BXG', 0, 0),
    (5, '实木', 'SM', 0, 0), (6, '玻璃', 'BL', 0, 0), (7, '纸质', 'ZZ', 0, 0);
INSERT INTO aa_parea (pareaid, name, namecode, defaultflag, useflag) VALUES
    (1, '中国', 'ZG', 1, 0), (2, '广东', 'GD', 0, 0), (3, '浙江', 'ZJ', 0, 0), (4, '江苏', 'JS', 0, 0),
    (5, '福建', 'FJ', 0, 0), (6, '山东', 'SD', 0, 0), (7, '上海', 'SH', 0, 0);
INSERT INTO aa_unit (unitid, name, namecode, defaultflag, useflag) VALUES
    (1, '个', 'G', 1, 0), (2, '件', 'J', 0, 0), (3, '只', 'Z', 0, 0), (4, '箱', 'X', 0, 0),
    (5, '盒', 'H', 0, 0), (6, '包', 'B', 0, 0), (7, '瓶', 'P', 0, 0), (8, '袋', 'D', 0, 0),
    (9, '套', 'T', 0, 0), (10, '双', 'S', 0, 0), (11, '千克', 'QK', 0, 0), (12, '米', 'M', 0, 0);
INSERT INTO aa_brand (brandid, name, namecode, defaultflag, useflag) VALUES
    (1, '自有品牌', 'ZYPP', 0, 0);
INSERT INTO aa_color (colorid, name, namecode, defaultflag, useflag) VALUES
    (1, '红色', 'HS', 0, 0), (2, '黄色', 'HS', 0, 0), (3, '蓝色', 'LS', 0, 0), (4, '绿色', 'LS', 0, 0),
    (5, '白色', 'BS', 0, 0), (6, '黑色', 'HS', 0, 0), (7, '灰色', 'HS', 0, 0), (8, '粉色', 'FS', 0, 0),
    (9, '紫色', 'ZS', 0, 0), (10, '棕色', 'ZS', 0, 0), (11, '多色', 'DS', 0, 0);
INSERT INTO aa_grade (gradeid, name, namecode, defaultflag, useflag) VALUES
    (1, '合格品', 'HGP', 1, 0), (2, '一等品', 'YDP', 0, 0), (3, '优等品', 'YDP', 0, 0);
INSERT INTO aa_size (sizeid, name, namecode, defaultflag, useflag) VALUES
    (1, 'XS', 'XS', 0, 0), (2, 'S', 'S', 0, 0), (3, 'M', 'M', 0, 0), (4, 'L', 'L', 0, 0),
    (5, 'XL', 'XL', 0, 0), (6, 'XXL', 'XXL', 0, 0), (7, 'XXXL', 'XXXL', 0, 0), (8, '均码', 'JM', 0, 0);
INSERT INTO aa_ingredient (ingredientid, name, namecode, defaultflag, useflag) VALUES
    (1, '100%棉', '100%M', 0, 0), (2, '聚酯纤维', 'JZXW', 0, 0), (3, '锦纶', 'JL', 0, 0),
    (4, '氨纶', 'AL', 0, 0), (5, '羊毛', 'YM', 0, 0), (6, '真丝', 'ZS', 0, 0);
INSERT INTO aa_standard (standardid, name, namecode, defaultflag, useflag) VALUES
    (1, '国家标准', 'GJBZ', 0, 0), (2, '行业标准', 'HYBZ', 0, 0), (3, '企业标准', 'QYBZ', 0, 0);
INSERT INTO aa_store (storeid, name, namecode, defaultflag, useflag) VALUES
    (1, '主仓库', 'ZCK', 1, 0), (2, '门店', 'MD', 0, 0);

-- Key counters of every table that holds shipped rows.
INSERT INTO xt_tablekey (tablename, maxkey)
    SELECT 'aa_staff', max(staffid) FROM aa_staff
    UNION ALL SELECT 'aa_texture', max(textureid) FROM aa_texture
    UNION ALL SELECT 'aa_parea', max(pareaid) FROM aa_parea
    UNION ALL SELECT 'aa_unit', max(unitid) FROM aa_unit
    UNION ALL SELECT 'aa_brand', max(brandid) FROM aa_brand
    UNION ALL SELECT 'aa_color', max(colorid) FROM aa_color
    UNION ALL SELECT 'aa_grade', max(gradeid) FROM aa_grade
    UNION ALL SELECT 'aa_size', max(sizeid) FROM aa_size
    UNION ALL SELECT 'aa_ingredient', max(ingredientid) FROM aa_ingredient
    UNION ALL SELECT 'aa_standard', max(standardid) FROM aa_standard
    UNION ALL SELECT 'aa_store', max(storeid) FROM aa_store
    UNION ALL SELECT 'xt_billconfig', max(billconfigid) FROM xt_billconfig
    UNION ALL SELECT 'xt_accountset', max(accountsetid) FROM xt_accountset
    UNION ALL SELECT 'xt_userinfo', max(userinfoid) FROM xt_userinfo;

COMMIT;
