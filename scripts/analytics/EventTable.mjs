// The events of some days as one DuckDB table, `events`: a compacted day from its Parquet objects
// (analytics-parquet/dt=D/), plus any JSON Lines batch of that day that the Parquet does not hold
// yet (a batch that arrived after the compaction); a day not compacted from its batches
// (analytics/dt=D/*.jsonl). The objects are fetched into a staging folder and read there by DuckDB's
// own JSON and Parquet readers.
import { mkdir, writeFile } from 'node:fs/promises';
import path from 'node:path';

import { eachAtMost } from './Bucket.mjs';

// Every field an event has had; a field an older event lacks reads as NULL. `params` stays JSON,
// since each event name has its own.
export const kEventColumns =
    "{seq: 'BIGINT', name: 'VARCHAR', params: 'JSON', time: 'VARCHAR', install: 'VARCHAR', " +
    "session: 'VARCHAR', app: 'VARCHAR', platform: 'VARCHAR', schema: 'INTEGER'}";
// The table's columns, in order: the day (the batch's folder) and the object the row came from first.
export const kTableColumns =
    'dt, source, seq, name, params, time, install, session, app, platform, "schema"';
const kFetchesAtOnce = 16;

export function quote(text) {
    return "'" + String(text).replaceAll("'", "''") + "'";
}

export class EventTable {
    constructor(connection, bucket, { prefix, parquetPrefix, stageDir }) {
        this.connection = connection;
        this.bucket = bucket;
        this.prefix = prefix;
        this.parquetPrefix = parquetPrefix;
        this.stageDir = stageDir;
        this.files = 0;
        this.skippedLines = 0;
        this.compactedDays = [];
    }

    batchFolder(day) {
        return `${this.prefix}dt=${day}/`;
    }

    parquetFolder(day) {
        return `${this.parquetPrefix}dt=${day}/`;
    }

    // Loads the days into `events` (the table is made anew). With `fromBatchesOnly`, a day's
    // Parquet objects are left aside, except for the rows of batches that are gone from the bucket
    // (compaction reads a day so).
    async load(days, { fromBatchesOnly = false } = {}) {
        const jsonDir = path.join(this.stageDir, 'json');
        const parquetDir = path.join(this.stageDir, 'parquet');
        await mkdir(jsonDir, { recursive: true });
        await mkdir(parquetDir, { recursive: true });
        await this.connection.run('CREATE OR REPLACE TABLE sources (file VARCHAR, key VARCHAR, dt VARCHAR)');
        await this.connection.run(`CREATE OR REPLACE TABLE events (dt VARCHAR, source VARCHAR, seq BIGINT,
            name VARCHAR, params JSON, time VARCHAR, install VARCHAR, session VARCHAR, app VARCHAR,
            platform VARCHAR, "schema" INTEGER)`);
        const parquetFiles = [];
        const jsonFiles = [];
        for (const day of days) {
            const batches = (await this.bucket.keys(this.batchFolder(day))).filter((k) => k.endsWith('.jsonl'));
            const parquet = (await this.bucket.keys(this.parquetFolder(day))).filter((k) => k.endsWith('.parquet'));
            let covered = new Set();
            if (parquet.length > 0) {
                const local = [];
                await eachAtMost(kFetchesAtOnce, parquet, async (key, index) => {
                    const file = path.join(parquetDir, `${day}-${index}.parquet`);
                    await writeFile(file, await this.bucket.bytes(key));
                    local.push(file);
                });
                parquetFiles.push(...local);
                const list = '[' + local.map(quote).join(', ') + ']';
                const batchSet = new Set(batches);
                if (fromBatchesOnly) {
                    // Only the rows whose batch has left the bucket (expired) are taken from the Parquet.
                    const gone = await this.rows(`SELECT DISTINCT source FROM read_parquet(${list})`);
                    const keep = gone.map((r) => r.source).filter((s) => !batchSet.has(s));
                    if (keep.length > 0)
                        await this.connection.run(`INSERT INTO events SELECT ${kTableColumns}
                            FROM read_parquet(${list}) WHERE source IN (${keep.map(quote).join(', ')})`);
                } else {
                    await this.connection.run(`INSERT INTO events SELECT ${kTableColumns} FROM read_parquet(${list})`);
                    const sources = await this.rows(`SELECT DISTINCT source FROM read_parquet(${list})`);
                    covered = new Set(sources.map((r) => r.source));
                    this.compactedDays.push(day);
                }
            }
            const missing = batches.filter((key) => !covered.has(key));
            const start = jsonFiles.length;
            jsonFiles.push(...missing.map((key, i) => ({ key, day, file: path.join(jsonDir, `${start + i}.jsonl`) })));
        }
        await eachAtMost(kFetchesAtOnce, jsonFiles, async ({ key, file }) => {
            await writeFile(file, await this.bucket.bytes(key));
        });
        this.files = parquetFiles.length + jsonFiles.length;
        if (jsonFiles.length === 0)
            return;
        const values = jsonFiles.map(({ key, day, file }) => `(${quote(file)}, ${quote(key)}, ${quote(day)})`);
        await this.connection.run(`INSERT INTO sources VALUES ${values.join(', ')}`);
        await this.connection.run(`CREATE OR REPLACE TEMP TABLE lines AS SELECT s.dt, s.key AS source, j.seq,
                j.name, j.params, j.time, j.install, j.session, j.app, j.platform, j."schema"
            FROM read_json(${quote(path.join(jsonDir, '*.jsonl'))}, format = 'newline_delimited',
                           columns = ${kEventColumns}, filename = true, ignore_errors = true) j
            JOIN sources s ON s.file = j.filename`);
        // A line that is no event of the game's (junk that a key taken out of the game could add:
        // no JSON, or no name or install) is skipped and counted, not the whole report.
        const kEvent = 'name IS NOT NULL AND install IS NOT NULL';
        await this.connection.run(`INSERT INTO events SELECT ${kTableColumns} FROM lines WHERE ${kEvent}`);
        const [{ skipped }] = await this.rows(
            `SELECT count(*)::INTEGER AS skipped FROM lines WHERE NOT coalesce(${kEvent}, false)`);
        this.skippedLines = skipped;
        await this.connection.run('DROP TABLE lines');
    }

    async rows(sql) {
        const reader = await this.connection.runAndReadAll(sql);
        return reader.getRowObjectsJson();
    }
}
