// The operator's report over the analytics in the bucket, and the compaction of a day to Parquet.
// Run through scripts/analytics-report, which installs the pinned packages; see its usage below.
import { DuckDBInstance } from '@duckdb/node-api';
import { mkdtemp, readFile, rm, stat, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { Bucket } from './Bucket.mjs';
import { EventTable, kTableColumns, quote } from './EventTable.mjs';
import { formatReport, runSections } from './Report.mjs';

const kUsage = `usage: analytics-report [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--json] [PLACES]
       analytics-report compact --day YYYY-MM-DD [PLACES]
       analytics-report rows --day YYYY-MM-DD [PLACES]
PLACES: [--prefix P] (the batches, default the game's AnalyticsPrefix, "analytics/")
        [--parquet-prefix Q] (default P with "analytics/" made "analytics-parquet/")
The report covers the days from --from to --to (UTC, both included; default the last 7 days).
compact rewrites a day's JSON Lines batches as one Parquet object, Q + "dt=DAY/events.parquet";
rows prints the rows of a day's Parquet objects, one JSON object a line.
The store: FRAGMORA_S3_ENDPOINT, FRAGMORA_S3_REGION, FRAGMORA_S3_BUCKET (region and bucket default to
the game's assets/settings/services.json), the operator's key in FRAGMORA_S3_ADMIN_ACCESS_KEY and
FRAGMORA_S3_ADMIN_SECRET_KEY.`;

class UsageError extends Error {}

const kDay = /^\d{4}-\d{2}-\d{2}$/;

function parseDay(text, flag) {
    const date = kDay.test(text ?? '') ? new Date(text + 'T00:00:00Z') : new Date(NaN);
    if (Number.isNaN(date.getTime()) || date.toISOString().slice(0, 10) !== text)
        throw new UsageError(`${flag}: "${text ?? ''}" is not a day (YYYY-MM-DD)`);
    return text;
}

function addDays(day, count) {
    const date = new Date(day + 'T00:00:00Z');
    date.setUTCDate(date.getUTCDate() + count);
    return date.toISOString().slice(0, 10);
}

function daysBetween(from, to) {
    const days = [];
    for (let day = from; day <= to; day = addDays(day, 1))
        days.push(day);
    return days;
}

function parseArguments(argv) {
    const options = { command: 'report', json: false };
    const args = [...argv];
    if (args[0] === 'compact' || args[0] === 'rows')
        options.command = args.shift();
    while (args.length > 0) {
        const arg = args.shift();
        const [flag, inline] = arg.includes('=') ? [arg.slice(0, arg.indexOf('=')), arg.slice(arg.indexOf('=') + 1)] : [arg, undefined];
        const value = () => {
            const v = inline ?? args.shift();
            if (v === undefined)
                throw new UsageError(`${flag} needs a value`);
            return v;
        };
        if (flag === '--help' || flag === '-h')
            options.help = true;
        else if (flag === '--json' && options.command === 'report')
            options.json = true;
        else if (flag === '--from' && options.command === 'report')
            options.from = parseDay(value(), flag);
        else if (flag === '--to' && options.command === 'report')
            options.to = parseDay(value(), flag);
        else if (flag === '--day' && options.command !== 'report')
            options.day = parseDay(value(), flag);
        else if (flag === '--prefix')
            options.prefix = value();
        else if (flag === '--parquet-prefix')
            options.parquetPrefix = value();
        else
            throw new UsageError(`unknown argument "${arg}"`);
    }
    if (options.help)
        return options;
    if (options.command !== 'report' && !options.day)
        throw new UsageError(`${options.command} needs --day`);
    const today = new Date().toISOString().slice(0, 10);
    options.to ??= options.from ? addDays(options.from, 6) : today;
    options.from ??= addDays(options.to, -6);
    if (options.from > options.to)
        throw new UsageError(`--from ${options.from} is after --to ${options.to}`);
    if (daysBetween(options.from, options.to).length > 366)
        throw new UsageError('the range is longer than a year; compact the days and query them with Spark or Trino');
    return options;
}

async function gameSettings() {
    const file = path.join(path.dirname(fileURLToPath(import.meta.url)), '../../assets/settings/services.json');
    try {
        return JSON.parse(await readFile(file, 'utf8'));
    } catch {
        return {};
    }
}

async function storeFromEnvironment(options) {
    const settings = await gameSettings();
    const env = process.env;
    const need = (name) => {
        if (!env[name])
            throw new UsageError(`${name} is not set`);
        return env[name];
    };
    const store = {
        endpoint: need('FRAGMORA_S3_ENDPOINT'),
        region: env.FRAGMORA_S3_REGION || settings.S3?.Region || 'us-east-1',
        bucket: env.FRAGMORA_S3_BUCKET || settings.S3?.Bucket || 'fragmora',
        accessKey: need('FRAGMORA_S3_ADMIN_ACCESS_KEY'),
        secretKey: need('FRAGMORA_S3_ADMIN_SECRET_KEY'),
    };
    options.prefix ??= settings.AnalyticsPrefix || 'analytics/';
    // A folder, as the game's prefix is: "analytics" reads "analytics/dt=…", not "analyticsdt=…".
    const folder = (prefix) => (prefix === '' || prefix.endsWith('/') ? prefix : prefix + '/');
    options.prefix = folder(options.prefix);
    if (!options.parquetPrefix) {
        if (!options.prefix.startsWith('analytics/'))
            throw new UsageError(`--prefix ${options.prefix} does not start with "analytics/": give --parquet-prefix`);
        options.parquetPrefix = 'analytics-parquet/' + options.prefix.slice('analytics/'.length);
    }
    options.parquetPrefix = folder(options.parquetPrefix);
    return store;
}

async function report(table, bucket, options) {
    await table.load(daysBetween(options.from, options.to));
    const result = {
        range: { from: options.from, to: options.to },
        source: { objects: table.files, skippedLines: table.skippedLines, compactedDays: table.compactedDays },
        ...(await runSections(table)),
        requests: bucket.requests,
        bytesFetched: bucket.bytesFetched,
    };
    process.stdout.write(options.json ? JSON.stringify(result, null, 1) + '\n' : formatReport(result));
}

async function compact(table, bucket, connection, options) {
    await table.load([options.day], { fromBatchesOnly: true });
    const [{ events, batches }] = await table.rows(
        'SELECT count(*)::INTEGER AS events, count(DISTINCT source)::INTEGER AS batches FROM events');
    if (events === 0) {
        console.log(`${options.day}: nothing to compact`);
        return;
    }
    const file = path.join(table.stageDir, 'events.parquet');
    // A fixed order, so that the same batches always make the same rows in the same place.
    await connection.run(`COPY (SELECT ${kTableColumns} FROM events
            ORDER BY source, seq NULLS FIRST, name, time, params::VARCHAR)
        TO ${quote(file)} (FORMAT parquet, COMPRESSION zstd)`);
    const key = table.parquetFolder(options.day) + 'events.parquet';
    await bucket.put(key, await readFile(file), 'application/vnd.apache.parquet');
    const skipped = table.skippedLines > 0 ? `, ${table.skippedLines} lines skipped (not events of the game)` : '';
    console.log(`${options.day}: ${events} events from ${batches} objects into ${key} ` +
        `(${(await stat(file)).size} bytes)${skipped}`);
}

async function rows(table, options) {
    const keys = (await table.bucket.keys(table.parquetFolder(options.day))).filter((k) => k.endsWith('.parquet'));
    for (const [index, key] of keys.entries()) {
        const file = path.join(table.stageDir, `rows-${index}.parquet`);
        await writeFile(file, await table.bucket.bytes(key));
        for (const row of await table.rows(`SELECT ${kTableColumns} FROM read_parquet(${quote(file)})`))
            process.stdout.write(JSON.stringify(row) + '\n');
    }
}

async function main() {
    let options, store;
    try {
        options = parseArguments(process.argv.slice(2));
        if (options.help) {
            console.log(kUsage);
            return 0;
        }
        store = await storeFromEnvironment(options);
    } catch (error) {
        if (!(error instanceof UsageError))
            throw error;
        console.error(`analytics-report: ${error.message}\n${kUsage}`);
        return 2;
    }
    const stageDir = await mkdtemp(path.join(os.tmpdir(), 'fragmora-analytics-'));
    const bucket = new Bucket(store);
    const instance = await DuckDBInstance.create(':memory:');
    const connection = await instance.connect();
    try {
        const table = new EventTable(connection, bucket, { ...options, stageDir });
        if (options.command === 'compact')
            await compact(table, bucket, connection, options);
        else if (options.command === 'rows')
            await rows(table, options);
        else
            await report(table, bucket, options);
        return 0;
    } catch (error) {
        // The SDK's errors name the request; the keys are never part of them.
        console.error(`analytics-report: ${error.name ?? 'error'}: ${error.message}`);
        return 1;
    } finally {
        connection.closeSync();
        instance.closeSync();
        bucket.close();
        await rm(stageDir, { recursive: true, force: true });
    }
}

process.exitCode = await main();
