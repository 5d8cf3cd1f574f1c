-- Update file TP_updatecfg<version>.mdb: the statements that bring the main file of an older release
-- up to the program's database version. Each row is one statement for the main file: flag 1 runs in
-- the first pass, 0 in the second, for every version above the stored one up to the program's, in
-- ascending recid. Every statement may meet a file that already has what it makes (a file created at
-- the newer version whose stored version was set back), so each one is written to be run again safely.

BEGIN;

CREATE TABLE detaildb (
    recid     INTEGER PRIMARY KEY,
    content   TEXT,
    flag      BOOLEAN DEFAULT 0,
    versionno INTEGER
);
CREATE INDEX detaildb_version ON detaildb (versionno, flag, recid);

-- Version 6: the indexes of the product list's conditions (products in use in key order, their
-- categories, the update day, category subtrees by level code prefix), and its counts by use flag and
-- category, kept by triggers and filled from the rows already there.
INSERT INTO detaildb (recid, content, flag, versionno) VALUES
    (601, 'CREATE INDEX IF NOT EXISTS aa_goods_useflag ON aa_goods (useflag)', 1, 6),
    (602, 'CREATE INDEX IF NOT EXISTS aa_goods_useflag_type ON aa_goods (useflag, goodstypeid)', 1, 6),
    (603, 'CREATE INDEX IF NOT EXISTS aa_goods_updateday ON aa_goods (substr(updatetime, 1, 10))', 1, 6),
    (604, 'CREATE INDEX IF NOT EXISTS aa_goodstype_levelcode_nocase ON aa_goodstype (levelcode COLLATE NOCASE)',
     1, 6),
    (605, 'CREATE TABLE IF NOT EXISTS aa_goods_count (
    useflag     BOOLEAN,
    goodstypeid INTEGER,
    goodscount  INTEGER NOT NULL DEFAULT 0
)',
     1, 6),
    (606, 'CREATE INDEX IF NOT EXISTS aa_goods_count_key ON aa_goods_count (useflag, goodstypeid)', 1, 6),
    (607, 'CREATE TRIGGER IF NOT EXISTS aa_goods_count_insert AFTER INSERT ON aa_goods BEGIN
    INSERT INTO aa_goods_count (useflag, goodstypeid) SELECT new.useflag, new.goodstypeid WHERE NOT EXISTS
        (SELECT 1 FROM aa_goods_count WHERE useflag IS new.useflag AND goodstypeid IS new.goodstypeid);
    UPDATE aa_goods_count SET goodscount = goodscount + 1
        WHERE useflag IS new.useflag AND goodstypeid IS new.goodstypeid;
END',
     1, 6),
    (608, 'CREATE TRIGGER IF NOT EXISTS aa_goods_count_delete AFTER DELETE ON aa_goods BEGIN
    UPDATE aa_goods_count SET goodscount = goodscount - 1
        WHERE useflag IS old.useflag AND goodstypeid IS old.goodstypeid;
END',
     1, 6),
    (609, 'CREATE TRIGGER IF NOT EXISTS aa_goods_count_update AFTER UPDATE OF useflag, goodstypeid ON aa_goods BEGIN
    UPDATE aa_goods_count SET goodscount = goodscount - 1
        WHERE useflag IS old.useflag AND goodstypeid IS old.goodstypeid;
    INSERT INTO aa_goods_count (useflag, goodstypeid) SELECT new.useflag, new.goodstypeid WHERE NOT EXISTS
        (SELECT 1 FROM aa_goods_count WHERE useflag IS new.useflag AND goodstypeid IS new.goodstypeid);
    UPDATE aa_goods_count SET goodscount = goodscount + 1
        WHERE useflag IS new.useflag AND goodstypeid IS new.goodstypeid;
END',
     1, 6),
    (610, 'DELETE FROM aa_goods_count', 1, 6),
    (611, 'INSERT INTO aa_goods_count (useflag, goodstypeid, goodscount)
    SELECT useflag, goodstypeid, count(*) FROM aa_goods GROUP BY useflag, goodstypeid', 1, 6);


-- Version 7: the change log of the products the product list's search index reads, and its first entry.
INSERT INTO detaildb (recid, content, flag, versionno) VALUES
    (701, 'CREATE TABLE IF NOT EXISTS aa_goods_change (
    changeid INTEGER PRIMARY KEY,
    goodsid  INTEGER,
    stamp    INTEGER NOT NULL
)',
     1, 7),
    (702, 'INSERT INTO aa_goods_change (goodsid, stamp) VALUES (NULL, random())', 1, 7),
    (703, 'CREATE TRIGGER IF NOT EXISTS aa_goods_change_insert AFTER INSERT ON aa_goods BEGIN
    INSERT INTO aa_goods_change (goodsid, stamp) VALUES (new.goodsid, random());
END',
     1, 7),
    (704, 'CREATE TRIGGER IF NOT EXISTS aa_goods_change_delete AFTER DELETE ON aa_goods BEGIN
    INSERT INTO aa_goods_change (goodsid, stamp) VALUES (old.goodsid, random());
END',
     1, 7),
    (705, 'CREATE TRIGGER IF NOT EXISTS aa_goods_change_update
    AFTER UPDATE OF goodsid, tablecode, name, namecode, useflag, goodstypeid ON aa_goods BEGIN
    INSERT INTO aa_goods_change (goodsid, stamp) VALUES (old.goodsid, random());
    INSERT INTO aa_goods_change (goodsid, stamp) SELECT new.goodsid, random() WHERE new.goodsid IS NOT old.goodsid;
END',
     1, 7),
    (706, 'CREATE TRIGGER IF NOT EXISTS aa_goods_change_trim AFTER INSERT ON aa_goods_change WHEN new.changeid % 16384 = 0 BEGIN
    DELETE FROM aa_goods_change WHERE changeid <= new.changeid - 65536;
END',
     1, 7);

COMMIT;
