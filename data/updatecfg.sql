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
-- categories, the update day, category subtrees by level code prefix).
INSERT INTO detaildb (recid, content, flag, versionno) VALUES
    (601, 'CREATE INDEX IF NOT EXISTS aa_goods_useflag ON aa_goods (useflag)', 1, 6),
    (602, 'CREATE INDEX IF NOT EXISTS aa_goods_useflag_type ON aa_goods (useflag, goodstypeid)', 1, 6),
    (603, 'CREATE INDEX IF NOT EXISTS aa_goods_updateday ON aa_goods (substr(updatetime, 1, 10))', 1, 6),
    (604, 'CREATE INDEX IF NOT EXISTS aa_goodstype_levelcode_nocase ON aa_goodstype (levelcode COLLATE NOCASE)',
     1, 6);

COMMIT;
