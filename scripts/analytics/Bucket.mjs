// The bucket as the operator sees it: list, fetch and store objects with the operator's key, through
// the AWS SDK's S3 client (Signature V4, path-style addressing as S3-compatible stores want).
import { GetObjectCommand, ListObjectsV2Command, PutObjectCommand, S3Client } from '@aws-sdk/client-s3';

export class Bucket {
    constructor({ endpoint, region, bucket, accessKey, secretKey }) {
        this.name = bucket;
        this.requests = { list: 0, get: 0, put: 0 };
        this.bytesFetched = 0;
        this.client = new S3Client({
            endpoint,
            region,
            forcePathStyle: true,
            credentials: { accessKeyId: accessKey, secretAccessKey: secretKey },
            // Checksums only where the protocol requires them: many S3-compatible stores refuse the
            // newer trailing-checksum uploads.
            requestChecksumCalculation: 'WHEN_REQUIRED',
            responseChecksumValidation: 'WHEN_REQUIRED',
            maxAttempts: 3,
        });
    }

    // Every key under the prefix, in the store's (lexicographic) order.
    async keys(prefix) {
        const keys = [];
        let token;
        do {
            const page = await this.client.send(
                new ListObjectsV2Command({ Bucket: this.name, Prefix: prefix, ContinuationToken: token }));
            ++this.requests.list;
            for (const item of page.Contents ?? [])
                keys.push(item.Key);
            token = page.IsTruncated ? page.NextContinuationToken : undefined;
        } while (token);
        return keys;
    }

    async bytes(key) {
        const answer = await this.client.send(new GetObjectCommand({ Bucket: this.name, Key: key }));
        ++this.requests.get;
        const bytes = await answer.Body.transformToByteArray();
        this.bytesFetched += bytes.length;
        return bytes;
    }

    async put(key, bytes, contentType) {
        await this.client.send(
            new PutObjectCommand({ Bucket: this.name, Key: key, Body: bytes, ContentType: contentType }));
        ++this.requests.put;
    }

    close() {
        this.client.destroy();
    }
}

// Runs job(item) for every item, at most `width` at a time.
export async function eachAtMost(width, items, job) {
    let next = 0;
    const worker = async () => {
        while (next < items.length) {
            const index = next++;
            await job(items[index], index);
        }
    };
    await Promise.all(Array.from({ length: Math.min(width, items.length) }, worker));
}
