-- Update file TP_updatecfg<version>.mdb: the statements that bring the main file of an older release
-- up to the program's database version. Each row is one statement for the main file: flag 1 runs in
-- the first pass, 0 in the second, for every version above the stored one up to the program's, in
-- ascending recid. This release ships at database version 5 with no pending statements.

BEGIN;

CREATE TABLE detaildb (
    recid     INTEGER PRIMARY KEY,
    content   TEXT,
    flag      BOOLEAN DEFAULT 0,
    versionno INTEGER
);
CREATE INDEX detaildb_version ON detaildb (versionno, flag, recid);

COMMIT;
