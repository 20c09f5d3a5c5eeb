// The report's sections, each one SQL query over the table `events` (EventTable).

const kLevel = "TRY_CAST(params->>'level' AS INTEGER)";
const kScore = "TRY_CAST(params->>'score' AS BIGINT)";
const kWins = `SELECT ${kLevel} AS level, install,
        TRY_CAST(params->>'timeInSeconds' AS DOUBLE) AS seconds
    FROM events WHERE name = 'post_score' AND ${kScore} > 0`;

export const kSections = {
    totals: `SELECT count(DISTINCT install)::INTEGER AS installs, count(DISTINCT session)::INTEGER AS sessions,
            (count(*) FILTER (WHERE name <> 'events_dropped'))::INTEGER AS events
        FROM events`,
    // Events before app versions were sent have schema 1 and no app or platform.
    builds: `SELECT coalesce(app, '') AS app, coalesce(platform, '') AS platform,
            coalesce("schema", 1) AS "schema", count(DISTINCT install)::INTEGER AS installs,
            count(DISTINCT session)::INTEGER AS sessions, count(*)::INTEGER AS events
        FROM events WHERE name <> 'events_dropped' GROUP BY ALL ORDER BY ALL`,
    funnel: `WITH started AS (SELECT ${kLevel} AS level, count(DISTINCT install)::INTEGER AS installs
                FROM events WHERE name = 'level_start' GROUP BY 1),
            completed AS (SELECT level, count(DISTINCT install)::INTEGER AS installs FROM (${kWins}) GROUP BY 1)
        SELECT level, coalesce(s.installs, 0) AS started, coalesce(c.installs, 0) AS completed,
            CASE WHEN s.installs > 0 THEN coalesce(c.installs, 0) / s.installs END AS share
        FROM started s FULL JOIN completed c USING (level) WHERE level IS NOT NULL ORDER BY level`,
    solveTimes: `SELECT level, count(*)::INTEGER AS solves, median(seconds) AS median,
            quantile_cont(seconds, 0.9) AS p90
        FROM (${kWins}) WHERE level IS NOT NULL AND seconds IS NOT NULL GROUP BY level ORDER BY level`,
    ratings: `SELECT levelId, count(*)::INTEGER AS ratings, (count(*) FILTER (WHERE rate > 0))::INTEGER AS likes,
            (count(*) FILTER (WHERE rate < 0))::INTEGER AS dislikes,
            count(*) FILTER (WHERE rate > 0) / count(*) AS likeShare,
            count(*) FILTER (WHERE rate < 0) / count(*) AS dislikeShare
        FROM (SELECT params->>'levelId' AS levelId, TRY_CAST(params->>'rate' AS INTEGER) AS rate
              FROM events WHERE name = 'levelRated')
        WHERE levelId IS NOT NULL GROUP BY levelId ORDER BY levelId`,
    dropped: `SELECT coalesce(sum(TRY_CAST(params->>'count' AS BIGINT)), 0)::INTEGER AS events,
            count(DISTINCT install)::INTEGER AS installs
        FROM events WHERE name = 'events_dropped'`,
    remoteConfig: `SELECT key, json_extract_string(params, '$."' || replace(key, '"', '\\"') || '"') AS value,
            count(DISTINCT install)::INTEGER AS installs, count(DISTINCT session)::INTEGER AS sessions,
            min(dt) AS firstDay, max(dt) AS lastDay
        FROM (SELECT *, unnest(json_keys(params)) AS key FROM events
              WHERE name = 'remote_config' AND json_type(params) = 'OBJECT')
        GROUP BY ALL ORDER BY key, value`,
};

export async function runSections(table) {
    const result = {};
    for (const [name, sql] of Object.entries(kSections))
        result[name] = await table.rows(sql);
    result.totals = result.totals[0];
    result.dropped = result.dropped[0];
    return result;
}

function percent(share) {
    return share === null || share === undefined ? '-' : (100 * share).toFixed(1) + '%';
}

function seconds(value) {
    return value === null || value === undefined ? '-' : Number(value).toFixed(1) + ' s';
}

function table(head, rows) {
    if (rows.length === 0)
        return '  (none)\n';
    const cells = [head, ...rows].map((row) => row.map(String));
    const widths = head.map((_, i) => Math.max(...cells.map((row) => row[i].length)));
    return cells.map((row) => '  ' + row.map((cell, i) =>
        i === 0 ? cell.padEnd(widths[i]) : cell.padStart(widths[i])).join('  ').trimEnd() + '\n').join('');
}

export function formatReport(report) {
    const r = report;
    let out = `Analytics ${r.range.from} … ${r.range.to} (${r.source.objects} objects read; ` +
        `compacted days: ${r.source.compactedDays.length ? r.source.compactedDays.join(', ') : 'none'})\n`;
    if (r.source.skippedLines > 0)
        out += `${r.source.skippedLines} lines skipped: not events of the game (no JSON, or no name or install)\n`;
    out += '\n';
    out += `Installs ${r.totals.installs}, sessions ${r.totals.sessions}, events ${r.totals.events}\n`;
    out += table(['app', 'platform', 'schema', 'installs', 'sessions', 'events'],
        r.builds.map((b) => [b.app || '(unknown)', b.platform || '(unknown)', b.schema, b.installs, b.sessions, b.events]));
    out += '\nLevels: funnel (installs)\n';
    out += table(['level', 'started', 'completed', 'share'],
        r.funnel.map((f) => [f.level, f.started, f.completed, percent(f.share)]));
    out += '\nSolve time (completed levels)\n';
    out += table(['level', 'solves', 'median', '90th pct'],
        r.solveTimes.map((s) => [s.level, s.solves, seconds(s.median), seconds(s.p90)]));
    out += '\nRatings\n';
    out += table(['level', 'ratings', 'like', 'dislike'],
        r.ratings.map((x) => [x.levelId, x.ratings, percent(x.likeShare), percent(x.dislikeShare)]));
    out += `\nEvents dropped at the outbox's cap: ${r.dropped.events} (from ${r.dropped.installs} installs)\n`;
    out += '\nRemote configuration seen\n';
    out += table(['key', 'value', 'installs', 'sessions', 'first day', 'last day'],
        r.remoteConfig.map((c) => [c.key, c.value, c.installs, c.sessions, c.firstDay, c.lastDay]));
    return out;
}
